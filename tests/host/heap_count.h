// Heap allocations counted while a test asks: the test program's operator
// new counts them (heap_count.cpp replaces it for the whole program).
#pragma once

namespace heap_count {

void start();
// The allocations since start().
long stop();

}  // namespace heap_count
