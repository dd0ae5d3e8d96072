// Post-processing: the effects object the drawing layer owns and the race scene feeds each
// frame, and the colour-curve filter. No effect is drawn on this hardware path; the
// operations keep their places for the callers.
#pragma once

class Texture;

// (1 - t) a + t b
float orsas_awesome_interpolation_function_is_awesome(float a, float b, float t);
// a to b over t in [0, 0.5], b to c over (0.5, 1].
float orsas_awesome_interpolation_function_is_awesome(float a, float b, float c, float t);

class LibEffects {
 public:
  struct Settings {
    unsigned char color[4];
    float scale;
    int mode;
    char name[32];
  };
  // An off-screen target; none is ever made here.
  struct RenderTarget {
    int width;
    int height;
  };
  enum { kBloomActive = 0x2 };

  LibEffects();
  ~LibEffects();

  int Init();
  void Begin();
  void Render();
  void Shutdown();

  // Render-target group, screenshots, texture set-up and drawing: nothing to do.
  int CreateRenderTargets();
  void DestroyRenderTargets();
  void BindRenderTarget(int index);
  void UnbindRenderTarget();
  RenderTarget* GetRenderTarget() const { return m_renderTarget; }
  void TakeScreenshot(const char* path);
  void SetupTextures();
  void DrawFullScreenQuad(Texture* tex);

  Settings m_settings;  // overwritten each frame by the race scene, read by nothing
  int m_flags;

 private:
  RenderTarget* m_renderTarget;
};

// A piecewise-linear curve of five control points whose values blend between three
// presets by the filter's parameter.
class CImageFilter {
 public:
  enum { kPoints = 5, kPresets = 3 };

  CImageFilter();

  // The curve at x; -1 (and an assertion) when x lies outside the control points.
  float UpdateV(float x);

  float m_param;
  float m_pointX[kPoints];
  float m_presets[kPresets][kPoints];
};
