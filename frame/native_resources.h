// Bitmap resources of a native module build. Windows keeps a module's bitmaps
// as RT_BITMAP resources; the native shared library carries the same bytes in
// a table that a native host finds by these exported names.
#pragma once

#include <cstdint>

struct NativeBitmap {
  uint32_t id;         // resource id
  const uint8_t* dib;  // as stored in an RT_BITMAP resource: info header, palette, pixels
  uint32_t size;       // bytes at dib
};

// Exported by each native module (sorted by id):
//   extern "C" const NativeBitmap NativeBitmaps[];
//   extern "C" const uint32_t NativeBitmapCount;
