/*
 * Defines GL entry points under the driver's own names, so calls from the program reach these
 * wrappers first and are then passed on through dlsym(RTLD_NEXT). One process-wide State joins the
 * wrappers to the scoped objects tests create: GLRecorder turns on the call log and the 2D draw
 * copies, QuadSpy turns on quad extraction, and FakeGLExtensions replaces the extension string.
 * Bindings and array pointers are tracked even with nothing listening, because a draw can only be
 * interpreted from calls made earlier.
 */
#include "GLRecorder.h"

#include <GLES/gl.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace kvtest {
namespace {

// The arguments of the latest pointer call for one client array. The defaults match none of the
// layouts tested at a draw, so an array that was never set is not read.
struct ClientArray {
  GLint size = 0;
  GLenum type = 0;
  GLsizei stride = 0;
  const void* p = nullptr;
};

// Shared by the wrappers and the scoped objects, without locking. The recorder's and the spy's
// switches and lists are separate, so either can run without the other.
struct State {
  bool recording = false;
  std::vector<GLCall> calls;
  std::vector<Drawn2D> drawn2D;
  // Borrowed from the living FakeGLExtensions; null lets the driver answer.
  const char* extensions = nullptr;
  // What the quad spy reads: always tracked, so a spy made mid-frame sees the cached state.
  bool spying = false;
  std::vector<DrawnQuad> quads;
  ClientArray vertex, texCoord, colour;
  // While this is not 0, array pointers set by the caller are offsets into a buffer object, not
  // addresses that can be read here.
  GLuint arrayBuffer = 0;
  GLenum clientUnit = GL_TEXTURE0, activeUnit = GL_TEXTURE0;
  bool texCoordOn = false;  // client unit 0
  GLuint bound[8] = {};
};

State& S() {
  static State* s = new State();  // lives for the process: GL may be called at exit
  return *s;
}

// Double holds 32-bit enums, integers and floats exactly, so one argument type serves these
// signatures without loss. The arguments are converted even when recording is off; only the
// logging is skipped.
void Record(const char* fn, std::initializer_list<double> args) {
  if (S().recording) S().calls.push_back(GLCall{fn, std::vector<double>(args)});
}

// Logs the values behind a pointer, since the caller may reuse that memory later. A null pointer
// gives n zeros, which keeps the argument count the same for a given parameter.
void RecordArray(const char* fn, double first, const GLfloat* v, int n) {
  if (!S().recording) return;
  GLCall c{fn, {first}};
  for (int i = 0; i < n; ++i) c.args.push_back(v ? v[i] : 0.0);
  S().calls.push_back(c);
}

// RTLD_NEXT searches the libraries after this one, which finds the driver's function and not the
// wrapper calling it; a plain lookup could recurse. A missing function aborts here with its name
// instead of failing later through a null pointer.
void* Next(const char* name) {
  void* p = dlsym(RTLD_NEXT, name);
  if (!p) {
    fprintf(stderr, "GL recorder: the driver has no %s\n", name);
    std::abort();
  }
  return p;
}

// The 2D batch's quads: corners P0 P1 P2 P3 sent as P0 P1 P2 P3 P0 P2.
void SpyOnDraw(GLenum mode, GLint first, GLsizei count) {
  State& s = S();
  // Runs on every glDrawArrays, so the cheap rejections come first. With an array buffer bound the
  // pointers below could not be dereferenced.
  if (!s.spying || mode != GL_TRIANGLES || s.arrayBuffer != 0) return;
  // Only packed pairs of shorts with packed four-byte colours count as the 2D batch; other draws
  // are ignored without a report.
  if (s.vertex.size != 2 || s.vertex.type != GL_SHORT || s.vertex.stride != 0 || !s.vertex.p) return;
  if (s.colour.size != 4 || s.colour.type != GL_UNSIGNED_BYTE || s.colour.stride != 0 || !s.colour.p) return;
  // Untextured quads are still reported, with texture 0 and their texture coordinates left at the
  // defaults.
  const bool textured = s.texCoordOn && s.texCoord.size == 2 && s.texCoord.type == GL_FLOAT && s.texCoord.p;
  const GLshort* xy = static_cast<const GLshort*>(s.vertex.p);
  const GLubyte* rgba = static_cast<const GLubyte*>(s.colour.p);
  const GLfloat* st = static_cast<const GLfloat*>(s.texCoord.p);
  // Vertices left over after the last full six are dropped: first 6 and count 13 give quads at 6
  // and 12, and 18 is refused because 24 exceeds 19.
  for (GLint q = first; q + 6 <= first + count; q += 6) {
    DrawnQuad d;
    d.texture = textured ? s.bound[0] : 0;
    // The bounds start at P0 and not at zero, otherwise a quad away from the origin would stretch
    // to it.
    d.x0 = d.x1 = xy[2 * q];
    d.y0 = d.y1 = xy[2 * q + 1];
    if (textured) {
      d.s0 = d.s1 = st[2 * q];
      d.t0 = d.t1 = st[2 * q + 1];
    }
    // Three more vertices suffice, as the fifth and sixth repeat P0 and P2. Corners (10,20)
    // (50,20) (50,40) (10,40) give x 10 to 50 and y 20 to 40, whatever the winding or mirroring.
    for (int v = 1; v < 4; ++v) {
      const int x = xy[2 * (q + v)], y = xy[2 * (q + v) + 1];
      d.x0 = x < d.x0 ? x : d.x0;
      d.x1 = x > d.x1 ? x : d.x1;
      d.y0 = y < d.y0 ? y : d.y0;
      d.y1 = y > d.y1 ? y : d.y1;
      if (textured) {
        const float u = st[2 * (q + v)], w = st[2 * (q + v) + 1];
        d.s0 = u < d.s0 ? u : d.s0;
        d.s1 = u > d.s1 ? u : d.s1;
        d.t0 = w < d.t0 ? w : d.t0;
        d.t1 = w > d.t1 ? w : d.t1;
      }
    }
    // The colour is P0's alone; a gradient across the quad does not show in the result.
    d.r = rgba[4 * q];
    d.g = rgba[4 * q + 1];
    d.b = rgba[4 * q + 2];
    d.a = rgba[4 * q + 3];
    s.quads.push_back(d);
  }
}

}  // namespace

// Starts from an empty list, but keeps the tracked bindings and pointers. The list is shared, so
// keep one spy alive at a time: destroying either of two would stop and empty both.
QuadSpy::QuadSpy() {
  S().quads.clear();
  S().spying = true;
}
QuadSpy::~QuadSpy() {
  S().spying = false;
  S().quads.clear();
}
// A reference to the live list: later draws add to it, and Clear or the spy's end empties it. Copy
// what must last longer.
const std::vector<DrawnQuad>& QuadSpy::Quads() const { return S().quads; }
void QuadSpy::Clear() { S().quads.clear(); }

bool operator==(const GLCall& a, const GLCall& b) { return a.fn == b.fn && a.args == b.args; }

// Lets a failed expectation print the call, for instance glBlendFunc(770, 771). Enums appear as
// decimal numbers, and at the stream's default six digits two unequal large values can print
// alike.
std::ostream& operator<<(std::ostream& os, const GLCall& c) {
  os << c.fn << "(";
  for (size_t i = 0; i < c.args.size(); ++i) os << (i ? ", " : "") << c.args[i];
  return os << ")";
}

// Empties both lists before switching on, so calls made earlier do not appear. As with the spy,
// two recorders at once would share and end the same log.
GLRecorder::GLRecorder() {
  S().calls.clear();
  S().drawn2D.clear();
  S().recording = true;
}

GLRecorder::~GLRecorder() {
  S().recording = false;
  S().calls.clear();
  S().drawn2D.clear();
}

const std::vector<Drawn2D>& GLRecorder::Drawn() const { return S().drawn2D; }

const std::vector<GLCall>& GLRecorder::Calls() const { return S().calls; }

// Returns copies in call order, so unlike the full list this result survives Clear and the
// recorder's end.
std::vector<GLCall> GLRecorder::Calls(const std::string& fn) const {
  std::vector<GLCall> out;
  for (const GLCall& c : S().calls)
    if (c.fn == fn) out.push_back(c);
  return out;
}

int GLRecorder::Count(const std::string& fn) const { return static_cast<int>(Calls(fn).size()); }

// Recording stays on, which lets a test drop its setup calls and check only what follows.
void GLRecorder::Clear() {
  S().calls.clear();
  S().drawn2D.clear();
}

// The shared state keeps only a pointer into m_text, so this object must outlive the queries it
// answers; its destructor withdraws the pointer.
FakeGLExtensions::FakeGLExtensions(const char* extensions) : m_text(extensions ? extensions : "") {
  S().extensions = m_text.c_str();
}

FakeGLExtensions::~FakeGLExtensions() { S().extensions = nullptr; }

}  // namespace kvtest

using kvtest::Record;
using kvtest::RecordArray;
using kvtest::S;

// Each recorded function: record, then call the driver's own.
#define KV_FORWARD(name, ...)                                                          \
  static auto real = reinterpret_cast<decltype(&name)>(kvtest::Next(#name));           \
  real(__VA_ARGS__)

extern "C" {

void glEnable(GLenum cap) {
  Record("glEnable", {double(cap)});
  // The looked-up pointer is a static local of each wrapper, so dlsym runs only on that wrapper's
  // first call.
  KV_FORWARD(glEnable, cap);
}
void glDisable(GLenum cap) {
  Record("glDisable", {double(cap)});
  KV_FORWARD(glDisable, cap);
}
void glDepthFunc(GLenum func) {
  Record("glDepthFunc", {double(func)});
  KV_FORWARD(glDepthFunc, func);
}
void glDepthMask(GLboolean flag) {
  Record("glDepthMask", {double(flag)});
  KV_FORWARD(glDepthMask, flag);
}
void glBlendFunc(GLenum s, GLenum d) {
  Record("glBlendFunc", {double(s), double(d)});
  KV_FORWARD(glBlendFunc, s, d);
}
void glAlphaFunc(GLenum func, GLfloat ref) {
  Record("glAlphaFunc", {double(func), double(ref)});
  KV_FORWARD(glAlphaFunc, func, ref);
}
void glCullFace(GLenum mode) {
  Record("glCullFace", {double(mode)});
  KV_FORWARD(glCullFace, mode);
}
void glFrontFace(GLenum mode) {
  Record("glFrontFace", {double(mode)});
  KV_FORWARD(glFrontFace, mode);
}
void glTexEnvi(GLenum target, GLenum pname, GLint param) {
  Record("glTexEnvi", {double(target), double(pname), double(param)});
  KV_FORWARD(glTexEnvi, target, pname, param);
}
void glEnableClientState(GLenum array) {
  // This switch belongs to the active client unit, so changes made while unit 1 is selected must
  // not alter what is known of unit 0. It is tracked whether or not a recorder exists.
  if (array == GL_TEXTURE_COORD_ARRAY && S().clientUnit == GL_TEXTURE0) S().texCoordOn = true;
  Record("glEnableClientState", {double(array)});
  KV_FORWARD(glEnableClientState, array);
}
void glDisableClientState(GLenum array) {
  if (array == GL_TEXTURE_COORD_ARRAY && S().clientUnit == GL_TEXTURE0) S().texCoordOn = false;
  Record("glDisableClientState", {double(array)});
  KV_FORWARD(glDisableClientState, array);
}
void glClientActiveTexture(GLenum texture) {
  S().clientUnit = texture;
  Record("glClientActiveTexture", {double(texture)});
  KV_FORWARD(glClientActiveTexture, texture);
}
void glActiveTexture(GLenum texture) {
  S().activeUnit = texture;
  Record("glActiveTexture", {double(texture)});
  KV_FORWARD(glActiveTexture, texture);
}
void glBindTexture(GLenum target, GLuint name) {
  // GL_TEXTURE1 gives 1. An enum below GL_TEXTURE0 wraps to a huge unsigned value, so the single
  // test against 8 guards both ends of the array.
  const unsigned unit = S().activeUnit - GL_TEXTURE0;
  if (target == GL_TEXTURE_2D && unit < 8) S().bound[unit] = name;
  Record("glBindTexture", {double(target), double(name)});
  KV_FORWARD(glBindTexture, target, name);
}
void glViewport(GLint x, GLint y, GLsizei w, GLsizei h) {
  Record("glViewport", {double(x), double(y), double(w), double(h)});
  KV_FORWARD(glViewport, x, y, w, h);
}
void glScissor(GLint x, GLint y, GLsizei w, GLsizei h) {
  Record("glScissor", {double(x), double(y), double(w), double(h)});
  KV_FORWARD(glScissor, x, y, w, h);
}
void glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  Record("glClearColor", {double(r), double(g), double(b), double(a)});
  KV_FORWARD(glClearColor, r, g, b, a);
}
void glClear(GLbitfield mask) {
  Record("glClear", {double(mask)});
  KV_FORWARD(glClear, mask);
}
void glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
  Record("glColorMask", {double(r), double(g), double(b), double(a)});
  KV_FORWARD(glColorMask, r, g, b, a);
}
void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  if (S().recording) {
    kvtest::GLCall c{"glMaterialfv", {double(face), double(pname)}};
    // Shininess is a single float; reading four would run past the caller's value.
    for (int i = 0; i < (pname == GL_SHININESS ? 1 : 4); ++i) c.args.push_back(params ? params[i] : 0.0);
    S().calls.push_back(c);
  }
  KV_FORWARD(glMaterialfv, face, pname, params);
}
void glMaterialf(GLenum face, GLenum pname, GLfloat param) {
  Record("glMaterialf", {double(face), double(pname), double(param)});
  KV_FORWARD(glMaterialf, face, pname, param);
}
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  Record("glColor4f", {double(r), double(g), double(b), double(a)});
  KV_FORWARD(glColor4f, r, g, b, a);
}
void glTexEnvfv(GLenum target, GLenum pname, const GLfloat* params) {
  if (S().recording) {
    kvtest::GLCall c{"glTexEnvfv", {double(target), double(pname)}};
    // Only the environment colour has four components; other parameters are read as one value.
    for (int i = 0; i < (pname == GL_TEXTURE_ENV_COLOR ? 4 : 1); ++i) c.args.push_back(params ? params[i] : 0.0);
    S().calls.push_back(c);
  }
  KV_FORWARD(glTexEnvfv, target, pname, params);
}
void glMatrixMode(GLenum mode) {
  Record("glMatrixMode", {double(mode)});
  KV_FORWARD(glMatrixMode, mode);
}
void glLoadMatrixf(const GLfloat* m) {
  if (S().recording) {
    kvtest::GLCall c{"glLoadMatrixf", {}};
    for (int i = 0; i < 16; ++i) c.args.push_back(m ? m[i] : 0.0);
    S().calls.push_back(c);
  }
  KV_FORWARD(glLoadMatrixf, m);
}
void glLoadIdentity(void) {
  Record("glLoadIdentity", {});
  KV_FORWARD(glLoadIdentity);
}
void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  Record("glTranslatef", {double(x), double(y), double(z)});
  KV_FORWARD(glTranslatef, x, y, z);
}
void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
  Record("glRotatef", {double(angle), double(x), double(y), double(z)});
  KV_FORWARD(glRotatef, angle, x, y, z);
}
void glFogf(GLenum pname, GLfloat param) {
  Record("glFogf", {double(pname), double(param)});
  KV_FORWARD(glFogf, pname, param);
}
void glFogfv(GLenum pname, const GLfloat* params) {
  RecordArray("glFogfv", double(pname), params, pname == GL_FOG_COLOR ? 4 : 1);
  KV_FORWARD(glFogfv, pname, params);
}
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  // Both readers look at the client arrays now, because the caller may refill that memory once the
  // draw returns.
  kvtest::SpyOnDraw(mode, first, count);
  Record("glDrawArrays", {double(mode), double(first), double(count)});
  // The 2D batch's vertices: 2 shorts each, colours of 4 bytes, both packed.
  kvtest::State& st = S();
  if (st.recording && st.vertex.type == GL_SHORT && st.vertex.size == 2 && st.vertex.stride == 0 && st.vertex.p &&
      count > 0) {
    kvtest::Drawn2D d;
    d.mode = mode;
    d.textured = st.texCoordOn;
    // Shorts are counted in pairs, so first 6 skips 12 of them; the colours below skip 24 bytes.
    const short* v = static_cast<const short*>(st.vertex.p) + 2 * first;
    d.xy.assign(v, v + 2 * count);
    // With any other colour layout rgba stays empty while the positions are still kept.
    if (st.colour.p && st.colour.type == GL_UNSIGNED_BYTE && st.colour.size == 4 && st.colour.stride == 0) {
      const unsigned char* c = static_cast<const unsigned char*>(st.colour.p) + 4 * first;
      d.rgba.assign(c, c + 4 * count);
    }
    st.drawn2D.push_back(d);
  }
  KV_FORWARD(glDrawArrays, mode, first, count);
}
// Indexed drawing, client array pointers and the OpenGL matrix stack (the render groups).
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  // The indices are logged as a number, an address or a buffer offset, and are not followed.
  // Indexed draws reach neither the quad spy nor the 2D copies.
  Record("glDrawElements", {double(mode), double(count), double(type), double(reinterpret_cast<uintptr_t>(indices))});
  KV_FORWARD(glDrawElements, mode, count, type, indices);
}
void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
  S().vertex = {size, type, stride, p};
  Record("glVertexPointer", {double(size), double(type), double(stride), double(reinterpret_cast<uintptr_t>(p))});
  KV_FORWARD(glVertexPointer, size, type, stride, p);
}
void glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
  // Pointers set for other units are logged but not kept, since the 2D readers use only unit 0.
  if (S().clientUnit == GL_TEXTURE0) S().texCoord = {size, type, stride, p};
  Record("glTexCoordPointer", {double(size), double(type), double(stride), double(reinterpret_cast<uintptr_t>(p))});
  KV_FORWARD(glTexCoordPointer, size, type, stride, p);
}
void glColorPointer(GLint size, GLenum type, GLsizei stride, const void* p) {
  S().colour = {size, type, stride, p};
  Record("glColorPointer", {double(size), double(type), double(stride), double(reinterpret_cast<uintptr_t>(p))});
  KV_FORWARD(glColorPointer, size, type, stride, p);
}
void glNormalPointer(GLenum type, GLsizei stride, const void* p) {
  Record("glNormalPointer", {double(type), double(stride), double(reinterpret_cast<uintptr_t>(p))});
  KV_FORWARD(glNormalPointer, type, stride, p);
}
void glPushMatrix(void) {
  Record("glPushMatrix", {});
  KV_FORWARD(glPushMatrix);
}
void glPopMatrix(void) {
  Record("glPopMatrix", {});
  KV_FORWARD(glPopMatrix);
}
void glBindBuffer(GLenum target, GLuint buffer) {
  // Index buffer bindings are left out: they do not change how the array pointers are read.
  if (target == GL_ARRAY_BUFFER) S().arrayBuffer = buffer;
  Record("glBindBuffer", {double(target), double(buffer)});
  KV_FORWARD(glBindBuffer, target, buffer);
}
void glFinish(void) {
  Record("glFinish", {});
  KV_FORWARD(glFinish);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
  Record("glTexParameteri", {double(target), double(pname), double(param)});
  KV_FORWARD(glTexParameteri, target, pname, param);
}
void glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
  Record("glTexParameterf", {double(target), double(pname), double(param)});
  KV_FORWARD(glTexParameterf, target, pname, param);
}
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
  // The pixel pointer is not logged, so equal uploads from different addresses compare equal.
  Record("glTexImage2D", {double(target), double(level), double(internalformat), double(width), double(height),
                          double(border), double(format), double(type)});
  KV_FORWARD(glTexImage2D, target, level, internalformat, width, height, border, format, type, pixels);
}
void glCompressedTexImage2D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height,
                            GLint border, GLsizei imageSize, const void* data) {
  if (S().recording) {
    // Read every byte handed over, as a GPU would: a read past the caller's buffer shows
    // under AddressSanitizer even where the driver rejects the format first.
    volatile unsigned sum = 0;
    // The volatile sum keeps the compiler from removing the reads. Null data, which only reserves
    // storage, is skipped.
    for (GLsizei i = 0; data && i < imageSize; ++i) sum = sum + static_cast<const unsigned char*>(data)[i];
  }
  Record("glCompressedTexImage2D", {double(target), double(level), double(internalformat), double(width),
                                    double(height), double(border), double(imageSize)});
  KV_FORWARD(glCompressedTexImage2D, target, level, internalformat, width, height, border, imageSize, data);
}
void glDeleteTextures(GLsizei n, const GLuint* textures) {
  if (S().recording) {
    kvtest::GLCall c{"glDeleteTextures", {double(n)}};
    // Logged as the count followed by the names, so deleting textures 5 and 9 gives 2, 5, 9.
    for (GLsizei i = 0; textures && i < n; ++i) c.args.push_back(textures[i]);
    S().calls.push_back(c);
  }
  KV_FORWARD(glDeleteTextures, n, textures);
}

const GLubyte* glGetString(GLenum name) {
  // Only the extensions query is replaced; other names still go to the driver. This call is not
  // logged.
  if (name == GL_EXTENSIONS && S().extensions) return reinterpret_cast<const GLubyte*>(S().extensions);
  static auto real = reinterpret_cast<decltype(&glGetString)>(kvtest::Next("glGetString"));
  return real(name);
}

}  // extern "C"
