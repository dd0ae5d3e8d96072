/*
 * Sets up an offscreen GLES 1 context through EGL. Create works in order through display, config,
 * surface and context, and stores them in the members only once all exist. The other methods take
 * a null m_context to mean there is nothing to act on. Destroy runs at the start of Create and in
 * the destructor, so one object can be created again.
 */
#include "HeadlessGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>

namespace host {

HeadlessGL::~HeadlessGL() { Destroy(); }

bool HeadlessGL::Create(int width, int height) {
  Destroy();
  // An extension function has to be looked up at run time; without it the default display below is
  // tried.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  EGLDisplay dpy = EGL_NO_DISPLAY;
  if (getPlatformDisplay) dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (dpy == EGL_NO_DISPLAY) dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  // The comma operator stores the reason and then returns false.
  if (dpy == EGL_NO_DISPLAY) return m_error = "no EGL display", false;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(dpy, &major, &minor)) return m_error = "eglInitialize failed", false;
  eglBindAPI(EGL_OPENGL_ES_API);
  // Colour and depth sizes are minimums, so the chosen config may have more.
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
                                  EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                  EGL_DEPTH_SIZE, 16, EGL_NONE};
  EGLConfig config;
  EGLint count = 0;
  // Having no match is not an error to eglChooseConfig, so the count is tested too.
  if (!eglChooseConfig(dpy, configAttribs, &config, 1, &count) || count < 1)
    return m_error = "no EGL config for GLES 1 pbuffers", false;
  const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(dpy, config, surfaceAttribs);
  if (surface == EGL_NO_SURFACE) return m_error = "eglCreatePbufferSurface failed", false;
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
  EGLContext context = eglCreateContext(dpy, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    // The surface is not in a member yet, so Destroy could not release it.
    eglDestroySurface(dpy, surface);
    return m_error = "eglCreateContext (GLES 1.1) failed", false;
  }
  m_display = dpy;
  m_surface = surface;
  m_context = context;
  m_width = width;
  m_height = height;
  // If this fails, the objects stay in the members for Destroy to release.
  return MakeCurrent();
}

bool HeadlessGL::MakeCurrent() {
  if (!m_context) return false;
  if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context)) return m_error = "eglMakeCurrent failed", false;
  return true;
}

void HeadlessGL::SwapBuffers() {
  if (m_context) eglSwapBuffers(m_display, m_surface);
}

void HeadlessGL::EndFrame() {
  if (!m_context) return;
  eglSwapBuffers(m_display, m_surface);
  // Blocks until the drawing is done; the swap alone does not wait.
  glFinish();
}

void HeadlessGL::Destroy() {
  if (!m_display) return;
  // EGL puts off destroying a context while it is current, so it is released first.
  eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (m_context) eglDestroyContext(m_display, m_context);
  if (m_surface) eglDestroySurface(m_display, m_surface);
  m_context = m_surface = nullptr;
  m_display = nullptr;
}

}  // namespace host
