// The renderer against Cairo as the reference: the same picture drawn by both
// under tables of transforms (angles, scales 0.1 to 8, sub-pixel shifts,
// pictures running off the surface's edges), through masks' windows, and the
// shapes the host draws. The two may differ by the rounding of their filters:
// each table states how far (the largest difference in any channel, and the
// share of pixels allowed to differ by more than a couple of levels). A
// failing case writes both pictures to build/artifacts/render/ and names them.
//
// Exact properties need no reference: a clip or a target's origin never moves
// a sample, and a transform that is not finite or flattens the picture draws
// nothing.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "render/blit.h"
#include "render/shapes.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kW = 96, kH = 80;
constexpr render::Colour kBackground{0.3, 0.32, 0.28, 1.0};

// A picture like a module's: a coloured face with a transparent border
// (pure black), soft shading and a few hard lines, as needles and dials have.
render::Image test_picture(int w, int h, int border) {
  render::Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool inside = x >= border && y >= border && x < w - border && y < h - border;
      uint32_t rgb = 0;
      if (inside) {
        const uint32_t r = 60 + 150 * x / w, g = 40 + 180 * y / h, b = 120;
        rgb = r << 16 | g << 8 | b;
        if (x == w / 2 || y == h / 3) rgb = 0xF0F0E0;
      }
      image.set_rgb(x, y, rgb);
    }
  return image;
}

// A mask: its frame opaque, a round window open in its middle.
render::Image test_mask(int w, int h) {
  render::Image image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
      const bool open = dx * dx + dy * dy < (w * w) / 9.0;
      image.set_rgb(x, y, open ? 0 : 0x404850);
    }
  return image;
}

cairo_surface_t* cairo_colour(const render::Image& image) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
  cairo_surface_flush(s);
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s), image.colour_row(y),
                image.width() * 4);
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_surface_t* cairo_window(const render::Image& image) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, image.width(), image.height());
  cairo_surface_flush(s);
  for (int y = 0; y < image.height(); ++y)
    std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s), image.window_row(y),
                image.width());
  cairo_surface_mark_dirty(s);
  return s;
}

cairo_matrix_t cairo_of(const render::Affine& m) { return {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}; }

// Cairo's picture: the same background, the source placed by `to_device`,
// GOOD where the picture shrinks and BILINEAR otherwise, as the host chose.
struct CairoPicture {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_t* cr = cairo_create(surface);
  CairoPicture() {
    cairo_set_source_rgb(cr, kBackground.r, kBackground.g, kBackground.b);
    cairo_paint(cr);
  }
  ~CairoPicture() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  void set_source(cairo_surface_t* s, const render::Affine& to_device, bool shrinks) {
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_matrix_t m = cairo_of(to_device);
    cairo_matrix_invert(&m);
    cairo_pattern_set_matrix(p, &m);
    cairo_pattern_set_filter(p, shrinks ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
  }
  uint32_t pixel(int x, int y) {
    cairo_surface_flush(surface);
    uint32_t v;
    std::memcpy(&v, cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface) + x * 4, 4);
    return v;
  }
};

struct Engine {
  render::Surface surface{kW, kH};
  Engine() { render::clear(surface.target(), kBackground); }
};

// How far two pictures may differ.
struct Tolerance {
  int max_level;           // no channel of any pixel differs by more
  double differing_share;  // share of pixels differing by more than 2 levels
};

int channel_difference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 32; shift += 8)
    worst = std::max(worst, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  return worst;
}

void write_pictures(const std::string& name, Engine& engine, CairoPicture& cairo) {
  const std::string dir = std::string(VALDANE_ARTIFACT_DIR) + "/render";
  mkdir(VALDANE_ARTIFACT_DIR, 0755);
  mkdir(dir.c_str(), 0755);
  cairo_surface_t* ours = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kW, kH);
  cairo_surface_flush(ours);
  for (int y = 0; y < kH; ++y)
    std::memcpy(cairo_image_surface_get_data(ours) + y * cairo_image_surface_get_stride(ours), engine.surface.row(y),
                kW * 4);
  cairo_surface_mark_dirty(ours);
  cairo_surface_write_to_png(ours, (dir + "/" + name + "-engine.png").c_str());
  cairo_surface_write_to_png(cairo.surface, (dir + "/" + name + "-cairo.png").c_str());
  cairo_surface_destroy(ours);
  ADD_FAILURE() << "pictures: " << dir << "/" << name << "-engine.png and " << name << "-cairo.png";
}

void expect_close(const std::string& name, Engine& engine, CairoPicture& cairo, const Tolerance& tolerance) {
  int worst = 0, differing = 0, worst_x = 0, worst_y = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const int d = channel_difference(engine.surface.pixel(x, y), cairo.pixel(x, y));
      if (d > 2) ++differing;
      if (d > worst) {
        worst = d;
        worst_x = x;
        worst_y = y;
      }
    }
  const double share = static_cast<double>(differing) / (kW * kH);
  const bool ok = worst <= tolerance.max_level && share <= tolerance.differing_share;
  EXPECT_TRUE(ok) << name << ": largest difference " << worst << " levels at " << worst_x << ", " << worst_y
                  << " (allowed " << tolerance.max_level << "), " << share * 100
                  << "% of pixels differ by more than 2 (allowed " << tolerance.differing_share * 100 << "%)";
  if (!ok) write_pictures(name, engine, cairo);
  if (std::getenv("RENDER_TEST_VERBOSE")) std::printf("%-32s worst %3d  share %.4f\n", name.c_str(), worst, share);
}

// A picture placed as the host places a needle or sprite: its pivot at a
// point of the surface, turned and scaled about it.
struct Placement {
  const char* name;
  double angle_deg;
  double scale;
  double x, y;  // where the picture's pivot lands, device pixels
};

render::Affine place(const Placement& p, double pivot_x, double pivot_y) {
  return render::Affine::translation(p.x, p.y)
      .rotated(p.angle_deg * kPi / 180.0)
      .scaled(p.scale, p.scale)
      .translated(-pivot_x, -pivot_y);
}

// Bilinear filters round their weights differently (Cairo's pixman keeps 7
// bits, the renderer 8): at most a couple of levels apart. Shrunk pictures
// are filtered differently (Cairo convolves, the renderer averages a grid of
// bilinear samples): further apart, on a few pixels of the hard lines.
constexpr Tolerance kBilinear{.max_level = 4, .differing_share = 0.005};
constexpr Tolerance kShrunk{.max_level = 16, .differing_share = 0.02};

const Placement kPlacements[] = {
    {"unturned_scale1_whole", 0, 1.0, 48, 40},
    {"unturned_scale1_subpixel", 0, 1.0, 48.3, 40.7},
    {"turned90", 90, 1.0, 48, 40},
    {"turned180", 180, 1.0, 48.5, 40.5},
    {"turned_minus90", -90, 1.0, 47.25, 39.75},
    {"turned_odd", 37.3, 1.0, 48.2, 40.6},
    {"turned_odd_negative", -123.4, 1.0, 47.9, 41.1},
    {"enlarged2", 0, 2.0, 48, 40},
    {"enlarged_odd_turned", 23, 3.3, 48.4, 40.1},
    {"enlarged8", 11, 8.0, 48.1, 40.3},
    {"shrunk_half", 0, 0.5, 48, 40},
    {"shrunk_0_7_turned", 61, 0.7, 48.3, 40.2},
    {"shrunk_0_3", 0, 0.3, 48.6, 40.4},
    {"shrunk_0_1", 15, 0.1, 48, 40},
    {"off_left_top", 30, 1.0, 2.5, 3.5},
    {"off_right_bottom", -20, 1.0, 92.5, 77.5},
    {"off_edge_whole", 0, 1.0, 85, -10},
};

TEST(RenderEngineTest, PicturesMatchCairoUnderEveryPlacement) {
  const render::Image picture = test_picture(40, 30, 3);
  cairo_surface_t* source = cairo_colour(picture);
  for (const Placement& p : kPlacements) {
    const render::Affine m = place(p, 20, 15);
    Engine engine;
    render::blit(engine.surface.target(), picture, m);
    CairoPicture cairo;
    cairo.set_source(source, m, p.scale < 1);
    cairo_paint(cairo.cr);
    expect_close(p.name, engine, cairo, p.scale < 1 ? kShrunk : kBilinear);
  }
  cairo_surface_destroy(source);
}

void expect_same(const std::string& name, const Engine& a, const Engine& b) {
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (a.surface.pixel(x, y) != b.surface.pixel(x, y)) {
        ADD_FAILURE() << name << ": first difference at " << x << ", " << y;
        return;
      }
}

// Once a picture's content is found, its transparent border is left out of
// the work: under every placement, through a mask and copied on whole
// pixels, it draws the same to the last bit as the whole picture.
TEST(RenderEngineTest, ContentBoxChangesNoPixel) {
  const render::Image whole = test_picture(40, 30, 3);
  render::Image trimmed = whole;
  trimmed.find_content();
  EXPECT_EQ(trimmed.content(), (render::PixelBox{3, 3, 37, 27}));
  const render::Image mask = test_mask(36, 30);
  for (const Placement& p : kPlacements) {
    const render::Affine m = place(p, 20, 15);
    Engine a, b;
    render::blit(a.surface.target(), whole, m);
    render::blit(b.surface.target(), trimmed, m);
    expect_same(p.name, a, b);
    const render::Affine mask_m = render::Affine::translation(std::floor(p.x) - 18, std::floor(p.y) - 15);
    Engine c, d;
    render::blit_through(c.surface.target(), whole, m, mask, mask_m);
    render::blit_through(d.surface.target(), trimmed, m, mask, mask_m);
    expect_same(std::string(p.name) + "_through_mask", c, d);
  }
  // Changing a picture's colours forgets its content; an empty one draws nothing.
  trimmed.set_rgb(0, 0, 0xFFFFFF);
  EXPECT_EQ(trimmed.content(), (render::PixelBox{0, 0, 40, 30}));
  render::Image blank(8, 8);
  blank.find_content();
  EXPECT_TRUE(blank.content().empty());
  Engine before, after;
  render::blit(after.surface.target(), blank, render::Affine::translation(10.5, 10.5).rotated(0.3));
  expect_same("blank", before, after);
}

// A picture stretched over a rectangle with its edges repeated outward, as a
// panel's background is: Cairo's PAD extend filling the picture's rectangle.
TEST(RenderEngineTest, PaddedPicturesMatchCairo) {
  const render::Image picture = test_picture(12, 10, 0);
  cairo_surface_t* source = cairo_colour(picture);
  const struct {
    const char* name;
    render::Affine m;
  } cases[] = {
      {"padded_stretched", render::Affine::scaling(8.0, 8.0)},
      {"padded_stretched_unevenly", render::Affine::translation(3, 2).scaled(7.5, 6.0)},
      {"padded_reduced", render::Affine::scaling(0.75, 0.75)},
  };
  for (const auto& c : cases) {
    Engine engine;
    render::blit_padded(engine.surface.target(), picture, c.m);
    CairoPicture cairo;
    cairo.set_source(source, c.m, c.m.xx < 1);
    cairo_pattern_set_extend(cairo_get_source(cairo.cr), CAIRO_EXTEND_PAD);
    const cairo_matrix_t m = cairo_of(c.m);
    cairo_set_matrix(cairo.cr, &m);
    cairo_rectangle(cairo.cr, 0, 0, picture.width(), picture.height());
    cairo_fill(cairo.cr);
    expect_close(c.name, engine, cairo, c.m.xx < 1 ? kShrunk : kBilinear);
  }
  cairo_surface_destroy(source);
}

// A moving picture through a still mask's window, as a moving image or sprite
// is drawn, the mask itself placed as its gauge is.
TEST(RenderEngineTest, PicturesThroughMasksMatchCairo) {
  const render::Image picture = test_picture(60, 50, 2);
  const render::Image mask = test_mask(36, 30);
  cairo_surface_t* source = cairo_colour(picture);
  cairo_surface_t* window = cairo_window(mask);
  struct Case {
    const char* name;
    Placement picture;
    double mask_scale, mask_x, mask_y;
  } const cases[] = {
      {"mask_whole_picture_whole", {"", 0, 1.0, 48, 40}, 1.0, 30, 25},
      {"mask_whole_picture_subpixel", {"", 0, 1.0, 47.6, 40.3}, 1.0, 30, 25},
      {"mask_whole_picture_turned", {"", 33, 1.0, 48, 40}, 1.0, 30, 25},
      {"mask_subpixel_picture_turned", {"", -71, 1.2, 48.2, 39.8}, 1.0, 30.5, 25.25},
      {"mask_enlarged", {"", 12, 2.0, 48, 40}, 2.0, 12, 10},
      {"mask_shrunk", {"", 0, 0.6, 48, 40}, 0.6, 37.2, 31},
      {"mask_off_edge", {"", 45, 1.0, 80, 70}, 1.0, 70, 60},
  };
  for (const Case& c : cases) {
    const render::Affine m = place(c.picture, 30, 25);
    const render::Affine mask_m = render::Affine::translation(c.mask_x, c.mask_y).scaled(c.mask_scale, c.mask_scale);
    Engine engine;
    render::blit_through(engine.surface.target(), picture, m, mask, mask_m);
    CairoPicture cairo;
    const bool shrinks = c.picture.scale < 1 || c.mask_scale < 1;
    cairo.set_source(source, m, shrinks);
    cairo_pattern_t* mp = cairo_pattern_create_for_surface(window);
    cairo_matrix_t im = cairo_of(mask_m);
    cairo_matrix_invert(&im);
    cairo_pattern_set_matrix(mp, &im);
    cairo_pattern_set_filter(mp, shrinks ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR);
    cairo_mask(cairo.cr, mp);
    cairo_pattern_destroy(mp);
    expect_close(c.name, engine, cairo, shrinks ? kShrunk : kBilinear);
  }
  cairo_surface_destroy(window);
  cairo_surface_destroy(source);
}

// Pictures drawn shrunk from a copy reduced once to the size drawn, as the
// host draws its elements: the shrunk placements above, a sprite's uneven
// texture scale turned, and a shrunk picture through a shrunk mask. The copy
// is reduced at one phase; drawn a fraction of a pixel off it, the bilinear
// sample spreads a one-pixel line over two (Cairo convolves at the drawn
// phase): further apart than the grid of samples on the hard lines.
constexpr Tolerance kReducedCopy{.max_level = 48, .differing_share = 0.05};

TEST(RenderEngineTest, ReducedCopiesMatchCairo) {
  const render::Image picture = test_picture(40, 30, 3);
  const render::Image sprite = test_picture(120, 160, 4);
  cairo_surface_t* picture_source = cairo_colour(picture);
  cairo_surface_t* sprite_source = cairo_colour(sprite);
  for (const Placement& p : kPlacements) {
    if (p.scale >= 1) continue;
    const render::Affine m = place(p, 20, 15);
    Engine engine;
    render::ReducedCopy copy;
    render::blit(engine.surface.target(), picture, m, copy);
    CairoPicture cairo;
    cairo.set_source(picture_source, m, true);
    cairo_paint(cairo.cr);
    expect_close(std::string("reduced_") + p.name, engine, cairo, kReducedCopy);
  }
  const struct {
    const char* name;
    render::Affine m;
  } sprites[] = {
      {"reduced_sprite_half_quarter", render::Affine::translation(48, 40).scaled(0.5, 0.25).translated(-60, -80)},
      {"reduced_sprite_turned",
       render::Affine::translation(48.3, 40.6).rotated(0.45).scaled(0.5, 0.25).translated(-60, -80)},
      {"reduced_sprite_turned_zoomed_out",
       render::Affine::scaling(0.7, 0.7).translated(68.2, 57.1).rotated(-1.9).scaled(0.5, 0.25).translated(-60, -80)},
  };
  for (const auto& c : sprites) {
    Engine engine;
    render::ReducedCopy copy;
    render::blit(engine.surface.target(), sprite, c.m, copy);
    CairoPicture cairo;
    cairo.set_source(sprite_source, c.m, true);
    cairo_paint(cairo.cr);
    expect_close(c.name, engine, cairo, kReducedCopy);
  }
  cairo_surface_destroy(sprite_source);
  cairo_surface_destroy(picture_source);

  const render::Image moving = test_picture(60, 50, 2);
  const render::Image mask = test_mask(36, 30);
  cairo_surface_t* source = cairo_colour(moving);
  cairo_surface_t* window = cairo_window(mask);
  const render::Affine m = place({"", 17, 0.6, 48.4, 40.2}, 30, 25);
  const render::Affine mask_m = render::Affine::translation(37.2, 31).scaled(0.6, 0.6);
  Engine engine;
  render::ReducedCopy copy, mask_copy;
  render::blit_through(engine.surface.target(), moving, m, copy, mask, mask_m, mask_copy);
  CairoPicture cairo;
  cairo.set_source(source, m, true);
  cairo_pattern_t* mp = cairo_pattern_create_for_surface(window);
  cairo_matrix_t im = cairo_of(mask_m);
  cairo_matrix_invert(&im);
  cairo_pattern_set_matrix(mp, &im);
  cairo_pattern_set_filter(mp, CAIRO_FILTER_GOOD);
  cairo_mask(cairo.cr, mp);
  cairo_pattern_destroy(mp);
  expect_close("reduced_through_reduced_mask", engine, cairo, kReducedCopy);
  cairo_surface_destroy(window);
  cairo_surface_destroy(source);
}

// The reduction itself: each copy pixel is the mean of the area it covers,
// so fine lines survive as their share of colour instead of vanishing or
// staying whole, and the window is reduced alike.
TEST(RenderEngineTest, ReductionAveragesTheAreaCovered) {
  render::Image stripes(8, 4);  // white and transparent columns in turn
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) stripes.set_rgb(x, y, x % 2 ? 0 : 0xFFFFFF);
  struct Case {
    const char* name;
    render::Size size;
    int x, y;
    uint32_t colour;
    uint8_t window;
  } const cases[] = {
      {"halved: one white column of two", {4, 4}, 1, 2, 0x80808080u, 0x80},
      {"to three: white over 5/8 of the first", {3, 2}, 0, 0, 0x9F9F9F9Fu, 0x60},
      {"whole rows kept", {8, 2}, 2, 1, 0xFFFFFFFFu, 0x00},
      {"to one pixel", {1, 1}, 0, 0, 0x80808080u, 0x80},
  };
  for (const Case& c : cases) {
    const render::Image r = render::reduce(stripes, c.size);
    EXPECT_EQ(r.width(), c.size.width) << c.name;
    EXPECT_EQ(r.height(), c.size.height) << c.name;
    EXPECT_EQ(r.pixel(c.x, c.y), c.colour) << c.name;
    EXPECT_EQ(r.window(c.x, c.y), c.window) << c.name;
  }
}

// A copy is made for the size a picture is drawn at and kept while that
// size holds, whatever the turn or shift; a new scale makes a new copy, and
// a picture not shrunk needs none.
TEST(RenderEngineTest, ReducedCopyIsRemadeOnlyForANewSize) {
  const render::Image picture = test_picture(64, 48, 2);
  render::ReducedCopy copy;
  const render::Affine half = render::Affine::translation(10, 10).scaled(0.5, 0.5);
  ASSERT_TRUE(copy.prepare(picture, half));
  EXPECT_EQ(copy.image().width(), 32);
  EXPECT_EQ(copy.image().height(), 24);
  const uint32_t* kept = copy.image().colour_row(0);
  ASSERT_TRUE(copy.prepare(picture, half.translated(3.3, 1.7).rotated(1.2)));
  EXPECT_EQ(copy.image().colour_row(0), kept);
  ASSERT_TRUE(copy.prepare(picture, render::Affine::scaling(0.3, 0.5)));
  EXPECT_EQ(copy.image().width(), 20);  // 19.2 rounded up: never smaller than drawn
  EXPECT_EQ(copy.image().height(), 24);
  EXPECT_FALSE(copy.prepare(picture, render::Affine::rotation(0.7).scaled(1.5, 1.0)));
}

// Antialiased edges: Cairo's rasteriser and the renderer's exact areas and
// distance ramps agree within a few levels on most edge pixels; a round
// edge's pixels may be further apart, and the pixel where a dashed outline
// starts, which Cairo joins to the path's close, by up to a quarter of its
// coverage.
constexpr Tolerance kShapes{.max_level = 48, .differing_share = 0.03};

TEST(RenderEngineTest, ShapesMatchCairo) {
  struct Case {
    const char* name;
    render::Affine m;
    void (*engine)(const render::Target&, const render::Affine&);
    void (*cairo)(cairo_t*);
  };
  const render::Affine scaled = render::Affine::translation(3.25, 2.5).scaled(1.3, 1.3);
  const render::Affine turned = render::Affine::translation(48, 40).rotated(0.6);
  const Case cases[] = {
      {"fill_rect_whole",
       {},
       [](const render::Target& t, const render::Affine& m) {
         fill_rect(t, m, 10, 12, 40, 30, {0.25, 0.0, 0.25, 0.55});
       },
       [](cairo_t* cr) {
         cairo_rectangle(cr, 10, 12, 40, 30);
         cairo_set_source_rgba(cr, 0.25, 0.0, 0.25, 0.55);
         cairo_fill(cr);
       }},
      {"fill_rect_scaled", scaled,
       [](const render::Target& t, const render::Affine& m) {
         fill_rect(t, m, 10.3, 12.6, 40, 30, {0.9, 0.5, 0.1, 1});
       },
       [](cairo_t* cr) {
         cairo_rectangle(cr, 10.3, 12.6, 40, 30);
         cairo_set_source_rgb(cr, 0.9, 0.5, 0.1);
         cairo_fill(cr);
       }},
      {"stroke_rect", scaled,
       [](const render::Target& t, const render::Affine& m) {
         stroke_rect(t, m, 5, 6, 50, 40, {.width = 1.5}, {1.0, 0.2, 0.9, 1});
       },
       [](cairo_t* cr) {
         cairo_rectangle(cr, 5, 6, 50, 40);
         cairo_set_source_rgb(cr, 1.0, 0.2, 0.9);
         cairo_set_line_width(cr, 1.5);
         cairo_stroke(cr);
       }},
      {"stroke_rect_dashed",
       {},
       [](const render::Target& t, const render::Affine& m) {
         stroke_rect(t, m, 10.5, 8.5, 60, 45, {.width = 1.0, .dash_on = 4, .dash_off = 3}, {0.3, 1.0, 0.4, 1});
       },
       [](cairo_t* cr) {
         cairo_rectangle(cr, 10.5, 8.5, 60, 45);
         const double dash[] = {4.0, 3.0};
         cairo_set_dash(cr, dash, 2, 0);
         cairo_set_source_rgb(cr, 0.3, 1.0, 0.4);
         cairo_set_line_width(cr, 1.0);
         cairo_stroke(cr);
       }},
      {"line_round_caps_turned", turned,
       [](const render::Target& t, const render::Affine& m) {
         stroke_line(t, m, {-8, 0}, {36, 0}, 4.0, {1.0, 0.55, 0.1, 1});
       },
       [](cairo_t* cr) {
         cairo_move_to(cr, -8, 0);
         cairo_line_to(cr, 36, 0);
         cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
         cairo_set_line_width(cr, 4.0);
         cairo_set_source_rgb(cr, 1.0, 0.55, 0.1);
         cairo_stroke(cr);
       }},
      {"circles", scaled,
       [](const render::Target& t, const render::Affine& m) {
         fill_circle(t, m, {30.2, 25.7}, 14, {1.0, 0.75, 0.2, 1});
         stroke_circle(t, m, {30.2, 25.7}, 14, 1.5, {1.0, 0.2, 0.9, 1});
       },
       [](cairo_t* cr) {
         cairo_arc(cr, 30.2, 25.7, 14, 0, 2 * kPi);
         cairo_set_source_rgb(cr, 1.0, 0.75, 0.2);
         cairo_fill_preserve(cr);
         cairo_set_source_rgb(cr, 1.0, 0.2, 0.9);
         cairo_set_line_width(cr, 1.5);
         cairo_stroke(cr);
       }},
  };
  for (const Case& c : cases) {
    Engine engine;
    c.engine(engine.surface.target(), c.m);
    CairoPicture cairo;
    const cairo_matrix_t m = cairo_of(c.m);
    cairo_set_matrix(cairo.cr, &m);
    c.cairo(cairo.cr);
    expect_close(c.name, engine, cairo, kShapes);
  }
}

// Transforms that draw nothing, and must not fault: not finite, flattened,
// shrunk past the limit, or far off the surface.
TEST(RenderEngineTest, DegenerateTransformsDrawNothing) {
  const render::Image picture = test_picture(40, 30, 3);
  const render::Image mask = test_mask(36, 30);
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    render::Affine m;
  } cases[] = {
      {"nan_shift", render::Affine::translation(nan, 10)},
      {"nan_angle", render::Affine::translation(40, 40).rotated(nan)},
      {"infinite_shift", render::Affine::translation(10, inf)},
      {"infinite_scale", render::Affine::scaling(inf, inf)},
      {"zero_scale", render::Affine::translation(40, 40).scaled(0, 0)},
      {"zero_scale_one_axis", render::Affine::translation(40, 40).scaled(1, 0)},
      {"shrunk_past_limit", render::Affine::translation(40, 40).scaled(1e-9, 1e-9)},
      {"far_off", render::Affine::translation(1e12, -1e12)},
      {"far_off_turned", render::Affine::translation(-3e9, 5e9).rotated(1.0)},
  };
  for (const auto& c : cases) {
    Engine engine;
    const render::Target t = engine.surface.target();
    render::blit(t, picture, c.m);
    render::blit_through(t, picture, c.m, mask, render::Affine::translation(10, 10));
    render::blit_through(t, picture, render::Affine::translation(10, 10), mask, c.m);
    render::fill_rect(t, c.m, 0, 0, 20, 20, {1, 0, 0, 1});
    render::stroke_rect(t, c.m, 0, 0, 20, 20, {.width = 2, .dash_on = 4, .dash_off = 3}, {1, 0, 0, 1});
    render::stroke_line(t, c.m, {0, 0}, {20, 5}, 3, {1, 0, 0, 1});
    render::fill_circle(t, c.m, {5, 5}, 4, {1, 0, 0, 1});
    EXPECT_TRUE(render::device_reach(c.m, 40, 30).empty()) << c.name;
    const uint32_t background = render::premultiplied(kBackground);
    int touched = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) touched += engine.surface.pixel(x, y) != background;
    EXPECT_EQ(touched, 0) << c.name;
  }
}

// A sample depends on its device pixel alone: drawn under a clip, or into a
// target that starts elsewhere on the device (a cached layer), a picture's
// pixels equal the same pixels of the picture drawn whole.
TEST(RenderEngineTest, ClipsAndOriginsNeverMoveASample) {
  const render::Image picture = test_picture(40, 30, 3);
  const render::Image mask = test_mask(36, 30);
  for (const Placement& p : kPlacements) {
    const render::Affine m = place(p, 20, 15);
    const render::Affine mask_m = render::Affine::translation(p.x - 17.5, p.y - 14);
    auto draw = [&](const render::Target& t) {
      render::blit(t, picture, m);
      render::blit_through(t, picture, m.translated(3, 2), mask, mask_m);
    };
    Engine whole;
    draw(whole.surface.target());
    // Under a clip of three boxes, drawn one box at a time.
    Engine clipped;
    const render::PixelBox boxes[] = {{5, 7, 37, 29}, {37, 20, 70, 61}, {70, 2, 96, 40}};
    for (const render::PixelBox& b : boxes) draw(clipped.surface.target().clipped(b));
    // Into a layer whose pixel (0, 0) is device pixel (21, 13).
    render::Surface layer(60, 50);
    render::clear(layer.target(21, 13), kBackground);
    draw(layer.target(21, 13));
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        bool in_clip = false;
        for (const render::PixelBox& b : boxes) in_clip |= x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
        const uint32_t expected = in_clip ? whole.surface.pixel(x, y) : render::premultiplied(kBackground);
        ASSERT_EQ(clipped.surface.pixel(x, y), expected) << p.name << " clipped, at " << x << ", " << y;
        if (x >= 21 && y >= 13 && x < 81 && y < 63) {
          ASSERT_EQ(layer.pixel(x - 21, y - 13), whole.surface.pixel(x, y))
              << p.name << " layer, at " << x << ", " << y;
        }
      }
  }
}

// The whole-pixel copy is exact: every pixel of an unturned picture at scale 1
// and a whole-pixel shift lands unchanged, pure black left out, and a tint
// multiplies the colour channels alone.
TEST(RenderEngineTest, WholePixelCopyIsExactAndTintKeepsAlpha) {
  const render::Image picture = test_picture(40, 30, 3);
  render::Surface s(60, 50);
  render::blit(s.target(), picture, render::Affine::translation(7, -4));
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(s.pixel(x, y), picture.pixel(x - 7, y + 4)) << x << ", " << y;
  render::Surface night(60, 50);
  render::Target t = night.target();
  t.tint = render::Tint::of(1.0, 0.5, 0.25);
  render::blit(t, picture, render::Affine::translation(7, -4));
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 60; ++x) {
      const uint32_t p = picture.pixel(x - 7, y + 4);
      const uint32_t expected =
          (p & 0xFF000000u) | (p & 0xFF0000u) | (((p >> 8 & 0xFF) * 128 >> 8) << 8) | ((p & 0xFF) * 64 >> 8);
      ASSERT_EQ(night.pixel(x, y), expected) << x << ", " << y;
    }
}

}  // namespace
