// The 2D batch lives in Lib3D (Lib3D.h); this is its free drawing helper.
#pragma once

// Draws an OpenGL texture name through a temporary texture that only borrows the name
// (arguments as Lib3D::DrawTexture after the texture).
void DrawTexture(int glName, int x, int y, int w, int h, int srcX, int srcY, int srcW, int srcH, int texW, int texH,
                 int flags);
