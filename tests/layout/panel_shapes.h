// Panel files of the shapes users and their editors write: Windows and
// Unix line ends and a mix of both, a byte order mark, tabs and blanks
// around '=' and commas, trailing blanks, keys in every case, both comment
// marks on lines of their own and after values, sections the host does not
// read, duplicates, malformed lines, no final line end, and bytes that are
// no text at all.
#pragma once

#include <string>
#include <vector>

namespace layout_test {

using namespace std::string_literals;

struct PanelShape {
  const char* name;
  std::string bytes;
};

inline const std::vector<PanelShape>& panel_shapes() {
  static const std::vector<PanelShape> shapes = {
      {"empty", ""},
      {"one_line_end", "\n"},
      {"blank_windows_lines", "\r\n\r\n"},
      {"byte_order_mark_alone", "\xEF\xBB\xBF"},
      {"sample_style",
       "// Sample panel: the whole cockpit in one window.\n"
       "// gaugeNN=Module!Gauge, x, y, width, height\n\n"
       "[Window Titles]\nWindow00=Main Panel\n\n"
       "[Window00]\nsize_mm=1100,620\nposition=7\nvisible=1\nident=MAIN_PANEL\n\n"
       "// Left column.\n"
       "gauge00=Valdane!Clock, 16, 18, 140, 138\ngauge01=Valdane!Magneto_Switch, 168, 24, 72, 110\n"
       "gauge02=Valdane!Timer, 16, 170, 140, 138\n\n"
       "// Centre.\n"
       "gauge03=Valdane!Airspeed, 262, 18, 150, 150\ngauge04=Valdane!Attitude, 424, 18, 150, 150\n"},
      {"notepad_windows",
       "\xEF\xBB\xBF// saved by Notepad\r\n[Window Titles]\r\nWindow00=Main\r\nWindow01=Radio Stack\r\n\r\n"
       "[Window00]\r\nfile=panel background.bmp  \r\nsize_mm=640,480\r\n"
       "gauge00=Valdane!Airspeed,10,20,139,139\r\ngauge01=Valdane!Clock, 5, 6, 70 // clock\r\n\r\n"
       "[Window01]\r\nsize_mm=200\r\nvisible=0\r\nident=RADIO\r\ngauge00=Valdane!VSI,0,0\r\n"},
      {"tabs_blanks_and_case",
       "  [ WINDOW00 ]  \n Size_Mm \t=\t 640 , 480 \n"
       "GAUGE00   =   Valdane!Airspeed ,10 ,  20,\t139 , 139\t\n"
       "\tgAuGe01= Valdane!Clock ,\t5\t,6 ,70   \n\tGauge02 =Valdane!VSI,1,1\n"},
      {"comments_after_values",
       "[Window00] ; main\nsize_mm=640,480;pixels\ngauge00=Valdane!Airspeed, 10, 20, 139, 139 ; ASI\n"
       "gauge01=Valdane!Clock, 5, 6, 70;clock, 1, 1\ngauge02=Valdane!VSI,1,1// VSI\n"
       "; gauge05=Valdane!Turn, 1, 1\n//[Window01]\n"},
      {"mixed_line_ends_no_final_end",
       "[Window00]\r\nsize_mm=640,480\ngauge00=Valdane!Airspeed,10,20\r\ngauge01=Valdane!Clock,5,6\n"
       "gauge02=Valdane!VSI,7,8"},
      {"duplicates_and_other_sections",
       "[Views]\nVIEW_FORWARD_DIR=0,0,0\n[Window00]\nsize_mm=640,480\ngauge00=Valdane!Airspeed,1,2\n"
       "gauge00=Valdane!Clock,3,4\nSIZE_MM=1,1\n[VCockpit01]\nsize_mm=512,512\ngauge00=Valdane!VSI, 0, 0, 100, 100\n"
       "[window00]\ngauge01=Valdane!Turn,5,5\n[Default View]\nX=0\n[Window01]\ngauge00=Valdane!Boost,0,0\n"},
      {"malformed_lines",
       "[Window00]\ngauge00=Valdane!Airspeed, 0, 0\n[Window01\njust some words\n=5\n[]\ngauge01=Valdane Clock, 1\n"
       "gauge02=Valdane!VSI, ten, 0\nfile=\n[Window02]x\ngauge03=Valdane!Turn, 9, 9\n"},
      {"gaps_and_odd_numbers",
       "[Window00]\ngauge00=Valdane!Airspeed,0,0\ngauge02=Valdane!Clock,1,1\ngauge5=Valdane!VSI,2,2\n"
       "gauge10=Valdane!Turn,3,3\ngauge99999999999=Valdane!Boost,4,4\n"},
      {"binary", "BM\x36\0\0\0\0\0[Window00]\n\0\r\r\n\xFF\xFE gauge00=\x80!\x81, 1, 2\r"s},
      {"lone_carriage_returns", "[Window00]\rsize_mm=640,480\r\rgauge00=Valdane!Clock,1,1\r\n\n\r"},
      {"huge_line", "[Window00]\nident=" + std::string(1 << 20, 'x') + "\ngauge00=Valdane!Clock,1,1\n"},
  };
  return shapes;
}

}  // namespace layout_test
