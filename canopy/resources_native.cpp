// The tool's resources in a native build: the same Unit1.dfm that
// valdanecanopy.rc puts into the exe, embedded as it is.
#include "canopy/vcl/vcl_headless.h"

__asm__(
    ".section .rodata\n"
    ".globl canopy_form_tform1\n.hidden canopy_form_tform1\n"
    "canopy_form_tform1:\n"
    ".incbin \"" CANOPY_FORM_DESCRIPTION
    "\"\n"
    ".globl canopy_form_tform1_end\n.hidden canopy_form_tform1_end\n"
    "canopy_form_tform1_end:\n"
    ".previous\n");

extern "C" const char canopy_form_tform1[];
extern "C" const char canopy_form_tform1_end[];

namespace {
const vcl::headless::EmbeddedResource kResources[] = {
    {L"TFORM1", {canopy_form_tform1, static_cast<size_t>(canopy_form_tform1_end - canopy_form_tform1)}},
};
}  // namespace

const std::span<const vcl::headless::EmbeddedResource> vcl::headless::kProgramResources = kResources;
