// The PVRTC software decoder the phone's platform offers for devices whose GPU lacks the
// compressed format: one level of 2 bpp or 4 bpp data in, RGBA8 texels out.
//
// Data: 8-byte blocks (4 x 4 texels at 4 bpp, 8 x 4 at 2 bpp) stored in twiddled order
// (block coordinates interleaved, y in the low bit). A block is a 32-bit modulation word
// then a 32-bit colour word, both little-endian: colour A in the low half (bit 0 the
// modulation mode), colour B in the high half. Each colour's bit 15 marks it opaque.
// Both colours are upscaled bilinearly across the neighbouring blocks (wrapping at the
// edges) and every texel blends them by its modulation weight; in 4 bpp mode 1 the value 2
// is the half-way colour with alpha 0 (punch-through).
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Bytes one level of xDim x yDim texels takes: the sides are padded to at least 8 (and,
// for 2 bpp, to a width of 16). 0 for a side that is not a positive power of two.
int PVRTGetCompressedSize(int do2bitMode, int xDim, int yDim);

// Decodes one level into xDim x yDim x 4 bytes (R, G, B, A; rows in stored order). Both
// sides must be positive powers of two; the data must hold PVRTGetCompressedSize bytes.
// Returns the bytes read, or 0 (nothing written) for unusable sides or a failed allocation.
int PVRTDecompressPVRTC(const void* compressedData, int do2bitMode, int xDim, int yDim,
                        unsigned char* resultImage);

#ifdef __cplusplus
}
#endif
