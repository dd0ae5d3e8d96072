// What the texture files share: the GL enums some headers lack, the log tag, the upload
// bind and the alpha scan. Only src/Lib3D/Texture*.cpp include it.
#pragma once
#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstdint>

#include "Lib3D/Lib3D.h"
#include "Lib3D/Texture.h"


#ifndef GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG
#define GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG 0x8C00
#define GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG 0x8C01
#define GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG 0x8C02
#define GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG 0x8C03
#endif
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif


namespace texture_detail {

inline const char* const kTag = "Texture";

inline void BindForUpload(GLuint name) {
  if (g_pLib3D) g_pLib3D->TempBindTexture2D(static_cast<int>(name));
  else glBindTexture(GL_TEXTURE_2D, name);
}

inline bool IsPow2(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

inline void ScanAlpha(const unsigned char* pixels, uint32_t bytes, int& format) {
  for (uint32_t i = 3; i < bytes; i += 4)
    if (pixels[i] != 255) {
      format |= kTexAlphaBit;
      return;
    }
}

}  // namespace texture_detail
