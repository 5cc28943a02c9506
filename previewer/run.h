// The previewer program as a function of its arguments: what main() does,
// callable again in one process. The Windows viewer's test driver calls it
// in-process for most of its cases, since every process start costs a
// minute where i386 code runs through qemu.
#pragma once

#include <string>
#include <vector>

namespace preview {

// Runs the program on `args` (UTF-8, without the program's name), writing
// its messages to stdout and stderr; returns the exit status. The modules it
// loads are let go before it returns, so a second run starts them afresh.
int run(const std::vector<std::string>& args);

}  // namespace preview
