// valdane-preview: draws the panel to a file or shows it in a window.
#include "previewer/program.h"
#include "previewer/run.h"

int main(int argc, char** argv) { return preview::run(preview::program_arguments(argc, argv)); }
