// The OpenGL back-end of the display device: one compatibility context on the SDL2 game
// window; drawing targets (the screen included) are framebuffer objects with rectangle
// textures, surfaces are mirrored into rectangle textures refreshed when dirty, and a
// frame is shown by scaling the screen's framebuffer into the window, letterboxed.
#include "devices/display/DDrawGL.h"

#include "base/platform/DisplayLink.h"

#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 0
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "devices/display/DDrawBackend.h"

namespace {

struct GLFunctions {
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
  PFNGLFRAMEBUFFERPARAMETERIPROC FramebufferParameteri = nullptr;  // optional
  // Optional too: the cut-out shader.
  PFNGLCREATESHADERPROC CreateShader = nullptr;
  PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
  PFNGLCOMPILESHADERPROC CompileShader = nullptr;
  PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
  PFNGLDELETESHADERPROC DeleteShader = nullptr;
  PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
  PFNGLATTACHSHADERPROC AttachShader = nullptr;
  PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
  PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
  PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
  PFNGLUSEPROGRAMPROC UseProgram = nullptr;

  bool Load() {
    auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
    GenFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(get("glGenFramebuffers"));
    DeleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(get("glDeleteFramebuffers"));
    BindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(get("glBindFramebuffer"));
    FramebufferTexture2D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(get("glFramebufferTexture2D"));
    CheckFramebufferStatus = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(get("glCheckFramebufferStatus"));
    BlitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(get("glBlitFramebuffer"));
    FramebufferParameteri = reinterpret_cast<PFNGLFRAMEBUFFERPARAMETERIPROC>(get("glFramebufferParameteri"));
    CreateShader = reinterpret_cast<PFNGLCREATESHADERPROC>(get("glCreateShader"));
    ShaderSource = reinterpret_cast<PFNGLSHADERSOURCEPROC>(get("glShaderSource"));
    CompileShader = reinterpret_cast<PFNGLCOMPILESHADERPROC>(get("glCompileShader"));
    GetShaderiv = reinterpret_cast<PFNGLGETSHADERIVPROC>(get("glGetShaderiv"));
    DeleteShader = reinterpret_cast<PFNGLDELETESHADERPROC>(get("glDeleteShader"));
    CreateProgram = reinterpret_cast<PFNGLCREATEPROGRAMPROC>(get("glCreateProgram"));
    AttachShader = reinterpret_cast<PFNGLATTACHSHADERPROC>(get("glAttachShader"));
    LinkProgram = reinterpret_cast<PFNGLLINKPROGRAMPROC>(get("glLinkProgram"));
    GetProgramiv = reinterpret_cast<PFNGLGETPROGRAMIVPROC>(get("glGetProgramiv"));
    DeleteProgram = reinterpret_cast<PFNGLDELETEPROGRAMPROC>(get("glDeleteProgram"));
    UseProgram = reinterpret_cast<PFNGLUSEPROGRAMPROC>(get("glUseProgram"));
    return GenFramebuffers && DeleteFramebuffers && BindFramebuffer && FramebufferTexture2D &&
           CheckFramebufferStatus && BlitFramebuffer;
  }
};

// A surface's picture drawn onto a target, as the batch sends it: which texture (and which of
// its contents), the rectangles after trimming, and the way its fragments are made.
struct DDrawGLPageDraw {
  GLuint texture = 0;
  unsigned serial = 0;
  RECT sr{}, dr{};
  float alpha = 1;
  bool blend = false;
  bool texelOnly = false;
  bool cutOut = false;
  DDrawBlend func = DDrawBlend::Over;

  bool operator==(const DDrawGLPageDraw& o) const {
    auto same = [](const RECT& a, const RECT& b) {
      return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    return texture == o.texture && serial == o.serial && same(sr, o.sr) && same(dr, o.dr) && alpha == o.alpha &&
           blend == o.blend && texelOnly == o.texelOnly && cutOut == o.cutOut && func == o.func;
  }
  bool Scaled() const { return sr.right - sr.left != dr.right - dr.left || sr.bottom - sr.top != dr.bottom - dr.top; }
};

// Beyond this many writes to the restored picture between two frames, the next is copied whole.
constexpr size_t kMostBaseWritesKept = 64;


// A set of draw keys, open-addressed (the keys are well mixed, so their low bits pick the slot);
// its slots are kept from frame to frame. An empty slot holds 0, and a key of 0 is kept aside.
class KeySet {
 public:
  void Fill(const uint64_t* keys, size_t count) {
    size_t size = 16;
    while (size < count * 2) size *= 2;
    slots_.assign(size, 0);
    mask_ = size - 1;
    zero_ = false;
    for (size_t i = 0; i < count; ++i) {
      const uint64_t key = keys[i];
      if (!key) {
        zero_ = true;
        continue;
      }
      size_t at = size_t(key) & mask_;
      while (slots_[at] && slots_[at] != key) at = (at + 1) & mask_;
      slots_[at] = key;
    }
  }
  bool Has(uint64_t key) const {
    if (!key) return zero_;
    for (size_t at = size_t(key) & mask_; slots_[at]; at = (at + 1) & mask_)
      if (slots_[at] == key) return true;
    return false;
  }
  void Reserve(size_t keys) { slots_.reserve(keys * 2); }

 private:
  std::vector<uint64_t> slots_;
  size_t mask_ = 0;
  bool zero_ = false;
};

struct GLState {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  unsigned generation = 1;   // bumped whenever the context ends
  GLFunctions gl;
  // Drawing targets store their rows top first, as the window does, so that copying a
  // picture into the window is a plain copy rather than a pass that turns it over. OpenGL
  // sees them as ordinary framebuffers; only their textures, sampled as sources, run top-down.
  bool topDownTargets = false;
  bool fullScreen = false;
  int modeWidth = 0;
  int modeHeight = 0;
  int pictureWidth = 1024;   // size of the last primary, for mapping the mouse
  int pictureHeight = 768;
  GLuint scratchTexture = 0;
  const GLSurfaceTarget* bound = nullptr;
  // A whole-picture copy onto the screen hands the copied target's objects to the screen and
  // takes the screen's old ones, instead of copying: `lentTo` is that target, whose own
  // objects then hold a stale picture while `lender` (the screen) holds its real one. The next
  // use of either settles it by the copy that was skipped, unless it overwrites the borrower
  // whole (the page restore after every present does), and then nothing is copied at all.
  GLSurfaceTarget* lentTo = nullptr;
  GLSurfaceTarget* lender = nullptr;
  // The frame loop ends each loan by copying one picture (the back page) over the borrower
  // whole; once seen, `restoreTo` and `restoreFrom` remember it. The next loan then gives the
  // borrower a spare set of objects already filled with that picture, copied while the
  // frame's own drawing is still being rendered, and the restore itself costs nothing.
  // `prefilled` stays true while the borrower's objects hold restoreFrom's unchanged picture.
  GLSurfaceTarget* restoreTo = nullptr;
  const GLSurfaceTarget* restoreFrom = nullptr;
  bool prefilled = false;
  GLSurfaceTarget spare;
  GLuint texelProgram = 0;   // 0 when the context cannot make it: fixed function then
  bool texelProgramOn = false;
  bool alphaTestOn = false;
  // What the context's blending and vertex arrays are set to, so that a draw changes only what
  // differs from the draw before (a software renderer revalidates its pipeline on each change).
  // Every draw that blends sets its own blending; the arrays are read only by the batch's draw,
  // which points them anew each time.
  bool blendOn = false;
  GLenum blendSrc = GL_SRC_ALPHA;
  GLenum blendDst = GL_ONE_MINUS_SRC_ALPHA;
  bool arraysOn = false;  // vertices and texture coordinates
  bool colourArrayOn = false;
  // Draws of surface pictures wait here while they share a target, a texture and the way they
  // are drawn, and go out together as one vertex array: a software renderer's cost per draw
  // call is many times a small sprite's pixels. Everything else the device does to OpenGL
  // sends them first, so the order of what is drawn never changes.
  struct Batch {
    const GLSurfaceTarget* target = nullptr;  // null: nothing waits
    GLuint texture = 0;
    float alpha = 1;
    bool blend = false;
    bool texelOnly = false;
    bool cutOut = false;
    DDrawBlend func = DDrawBlend::Over;
    std::vector<GLfloat> vertices;  // per corner: texture s, t, then x, y
    // Per corner: the colour (white at the draw's strength), so that pictures drawn at different
    // strengths still share one draw call.
    std::vector<GLfloat> colours;
  } batch;
  std::vector<DDrawGLDrawn>* recording = nullptr;
  std::vector<DDrawGLPatch>* recordingPatches = nullptr;

  // Most frames differ from the one before in a few small places. Once the page (restoreTo)
  // holds the restored picture, the surface pictures drawn onto it wait in `pageDraws`; when
  // the page is then copied onto the screen, which still holds the last frame made the same
  // way (`shownDraws` over the same picture of restoreFrom), only the places where the two
  // lists differ are restored on the screen and drawn again. Every pixel comes out as a full
  // redraw would leave it: a pixel outside those places meets the same draws in the same order.
  enum class PageState {
    Unknown,
    Waiting,  // the page's objects hold restoreFrom's picture; pageDraws are not drawn yet
    Sent,     // the page's objects hold restoreFrom's picture with pageDraws drawn over it
  } pageState = PageState::Unknown;
  std::vector<DDrawGLPageDraw> pageDraws;
  unsigned pageBase = 0;            // baseSerial when the page took restoreFrom's picture
  // Places of restoreFrom written while the page waits (the frame is being drawn): what they held
  // before was copied to the same places of `keptBase`, and a draw of it put first in pageDraws,
  // so that the page's picture stays the one it was restored to. Copying the places onto the
  // page's objects then brings them to restoreFrom's new picture (see CatchPageUp) and the frame
  // can still be put on the screen by its changes. `pageCatchable` is false once a write came that
  // could not be kept so (its place not told, or over a place already kept).
  std::vector<RECT> keptPlaces;
  bool pageCatchable = false;
  GLSurfaceTarget keptBase;
  unsigned baseSerial = 0;          // bumped whenever restoreFrom's picture may change
  const GLSurfaceTarget* shownScreen = nullptr;  // null: the screen's picture is not known
  std::vector<DDrawGLPageDraw> shownDraws;
  unsigned shownBase = 0;
  // The places of restoreFrom's picture written since the screen's frame was made from it
  // (shownBase): a frame restored from the written picture redraws them beside its own changes.
  // Not known when a write's place was not told, or too many were kept; the next frame is then
  // copied whole, and the list starts again with it.
  std::vector<RECT> baseWrites;
  bool baseWritesKnown = false;
  bool redrawOnlyChanges = true;
  unsigned textureSerial = 0;
  // A frame is shown by copying into the window only what changed since the last one shown, where
  // the window system can copy part of the back buffer to the window while the back buffer keeps
  // its picture, and the renderer is a software one (a full copy and swap costs it a pass over
  // every pixel; a graphics card's swap costs next to nothing and keeps its pacing). `windowHolds`:
  // the screen whose picture the window and its back buffer hold, `unshown` the places of it
  // changed since (null: unknown, the next present copies everything).
  struct WindowCopy {
    unsigned generation = 0;  // of the context probed; 0: not probed
    void* display = nullptr;
    unsigned long drawable = 0;
    void (*copySubBuffer)(void*, unsigned long, int, int, int, int) = nullptr;
    void (*queryDrawable)(void*, unsigned long, int, unsigned*) = nullptr;
    int confirmedWidth = 0, confirmedHeight = 0;  // the window system's size of the window, last asked
  } windowCopy;
  bool copyChangesToWindow = true;
  const GLSurfaceTarget* windowHolds = nullptr;
  unsigned windowHoldsGeneration = 0;
  std::vector<RECT> unshown;
  std::atomic<bool> windowDamaged{false};  // set by window events (exposed, resized, shown)
  // Scratch of the comparison, kept so that a steady frame allocates nothing.
  std::vector<RECT> changed, rawChanged;
  std::vector<int> furthest, trace;
  std::vector<bool> matchedShown, matchedPage;
  std::vector<uint64_t> keysShown, keysPage;
  KeySet shownKeys, pageKeys;
  std::vector<int> keptShown, keptPage;
  // The grid many scattered places are gathered on (see GatherOnGrid).
  bool gridPlaces = false;
  RECT gridScreen{};
  std::vector<unsigned char> cells;
  // Each row's first and last marked cell (first > last when it has none).
  std::vector<int> rowFirst, rowLast;
  std::vector<int> cellPlace;
  std::vector<unsigned> placeVisited;
  unsigned visitStamp = 0;

  // The scratch starts with room for the busiest frames met (a few thousand places; a few
  // hundred edits between two draw lists), so that a frame busier than every one before it does
  // not have to grow them mid-game.
  GLState() {
    changed.reserve(4096);
    baseWrites.reserve(kMostBaseWritesKept);
    rawChanged.reserve(4096);
    unshown.reserve(4096);
    furthest.reserve(2 * 1024 + 3);
    keptPlaces.reserve(kMostBaseWritesKept);
    trace.reserve(size_t(1) << 16);
    for (auto* keys : {&keysShown, &keysPage}) keys->reserve(4096);
    shownKeys.Reserve(4096);
    pageKeys.Reserve(4096);
    keptShown.reserve(4096);
    keptPage.reserve(4096);
  }
};

// Never destroyed: surfaces freed during program exit may still reach it.
GLState& State() {
  static GLState* state = new GLState;
  return *state;
}

void FlushBatch();
bool Intersect(const RECT& a, const RECT& b, RECT& out);
bool Contains(const RECT& outer, const RECT& inner);
void ForgetPage();
void DropPage();


// The screen's frame was just made from the page, restored from restoreFrom's picture at pageBase:
// the writes to that picture are counted from here, when it has not been written since.
void ShownFromPage() {
  GLState& s = State();
  s.shownBase = s.pageBase;
  s.baseWrites.clear();
  s.baseWritesKnown = s.pageBase == s.baseSerial;
}
void SendPageDraws();

void EndContext() {
  GLState& s = State();
  if (s.context && SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_GL_MakeCurrent(s.window, s.context);
    FlushBatch();
    if (s.scratchTexture) glDeleteTextures(1, &s.scratchTexture);
    SDL_GL_DeleteContext(s.context);
  }
  // Draws still gathered belong to the context: without it they are dropped, never sent.
  s.batch.target = nullptr;
  s.batch.vertices.clear();
  s.context = nullptr;
  s.scratchTexture = 0;
  s.bound = nullptr;
  s.lentTo = s.lender = nullptr;
  s.restoreTo = nullptr;
  s.restoreFrom = nullptr;
  s.prefilled = false;
  s.texelProgram = 0;
  s.texelProgramOn = s.alphaTestOn = false;
  DropPage();
  s.shownScreen = nullptr;
  ++s.generation;
}

// Whether the drawing context is still there. It ends with the window system's video: once that
// is shut down no OpenGL may be called, whatever still holds surfaces (objects ended at the
// program's exit, in whatever order), and the surfaces of the gone context are only forgotten.
bool HasContext() {
  GLState& s = State();
  if (s.context && !SDL_WasInit(SDL_INIT_VIDEO)) EndContext();
  return s.context != nullptr;
}

const char* const kTexelShaderSource =
    "#version 120\n"
    "#extension GL_ARB_texture_rectangle : require\n"
    "uniform sampler2DRect picture;\n"
    "void main() { gl_FragColor = texture2DRect(picture, gl_TexCoord[0].xy); }\n";

// The fragment stage of a copy at full strength: the texel as it is. Fixed-function texturing
// would also divide the coordinates and multiply by the (white) colour, which costs a software
// renderer a good part of each pixel. Vertices stay fixed-function.
GLuint MakeTexelProgram() {
  const GLFunctions& gl = State().gl;
  if (!gl.CreateShader || !gl.ShaderSource || !gl.CompileShader || !gl.GetShaderiv || !gl.DeleteShader ||
      !gl.CreateProgram || !gl.AttachShader || !gl.LinkProgram || !gl.GetProgramiv || !gl.DeleteProgram ||
      !gl.UseProgram)
    return 0;
  const char* const kSource = DDrawGL_TexelShaderSource();
  const GLuint shader = gl.CreateShader(GL_FRAGMENT_SHADER);
  if (!shader) return 0;
  gl.ShaderSource(shader, 1, &kSource, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  GLuint program = 0;
  if (ok) {
    program = gl.CreateProgram();
    gl.AttachShader(program, shader);
    gl.LinkProgram(program);
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
      gl.DeleteProgram(program);
      program = 0;
    }
  }
  gl.DeleteShader(shader);  // goes with the program
  return program;
}

void SetTextureParameters() {
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_RECTANGLE, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

bool EnsureContext() {
  GLState& s = State();
  if (HasContext()) {
    SDL_GL_MakeCurrent(s.window, s.context);
    return true;
  }
  if (!s.window) return false;
  SDL_GLContext context = SDL_GL_CreateContext(s.window);
  if (!context) return false;
  if (SDL_GL_MakeCurrent(s.window, context) != 0 || !s.gl.Load()) {
    SDL_GL_DeleteContext(context);
    return false;
  }
  s.context = context;
  s.bound = nullptr;
  s.topDownTargets = s.gl.FramebufferParameteri && SDL_GL_ExtensionSupported("GL_MESA_framebuffer_flip_y");
  s.texelProgram = MakeTexelProgram();
  s.texelProgramOn = s.alphaTestOn = false;
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_TEXTURE_RECTANGLE);
  glShadeModel(GL_FLAT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  s.blendOn = true;
  s.blendSrc = GL_SRC_ALPHA;
  s.blendDst = GL_ONE_MINUS_SRC_ALPHA;
  s.arraysOn = s.colourArrayOn = false;
  return true;
}

// Blending on (with the function) or off, where that differs from what the context holds.
void SetBlend(bool on, GLenum src = GL_SRC_ALPHA, GLenum dst = GL_ONE_MINUS_SRC_ALPHA) {
  GLState& s = State();
  if (on != s.blendOn) {
    if (on)
      glEnable(GL_BLEND);
    else
      glDisable(GL_BLEND);
    s.blendOn = on;
    ++DDraw_Stats().stateChanges;
  }
  if (on && (src != s.blendSrc || dst != s.blendDst)) {
    glBlendFunc(src, dst);
    s.blendSrc = src;
    s.blendDst = dst;
    ++DDraw_Stats().stateChanges;
  }
}

void SetClientArray(GLenum array, bool on, bool& isOn) {
  if (on == isOn) return;
  if (on)
    glEnableClientState(array);
  else
    glDisableClientState(array);
  isOn = on;
  ++DDraw_Stats().stateChanges;
}

// Makes the target's framebuffer and texture in the current context; false when the
// framebuffer cannot be completed.
bool BuildTarget(GLSurfaceTarget& t) {
  GLState& s = State();
  FlushBatch();
  if (&t == s.windowHolds) s.windowHolds = nullptr;
  t.generation = s.generation;
  glGenTextures(1, &t.texture);
  glBindTexture(GL_TEXTURE_RECTANGLE, t.texture);
  SetTextureParameters();
  // With top-down targets the pixels are also kept in the window's byte order (an unsized
  // format with a blue-first hint makes the software renderer store them so): a copy into the
  // window then needs no conversion either.
  if (s.topDownTargets) {
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA, std::max(t.width, 1), std::max(t.height, 1), 0, GL_BGRA,
                 GL_UNSIGNED_BYTE, nullptr);
  } else {
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, std::max(t.width, 1), std::max(t.height, 1), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
  }
  s.gl.GenFramebuffers(1, &t.framebuffer);
  s.gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  s.gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE, t.texture, 0);
  if (s.topDownTargets) s.gl.FramebufferParameteri(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
  const bool complete = s.gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glViewport(0, 0, t.width, t.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  s.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  s.bound = nullptr;
  if (!complete) {
    s.gl.DeleteFramebuffers(1, &t.framebuffer);
    glDeleteTextures(1, &t.texture);
    t.framebuffer = t.texture = 0;
  }
  return complete;
}

// Binds a target for drawing: one unit per pixel, y downwards, origin top-left. A target
// of an ended context gets new (black) objects.
bool Bind(GLSurfaceTarget& t) {
  GLState& s = State();
  if (!EnsureContext()) return false;
  if (t.generation != s.generation && !BuildTarget(t)) return false;
  if (s.bound == &t) return true;
  FlushBatch();
  s.gl.BindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
  glViewport(0, 0, t.width, t.height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, t.width, t.height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  s.bound = &t;
  return true;
}

// How fragments are made: the texel as it is (only while the colour is white) or by fixed
// function, and whether those whose alpha is 0 are dropped (cut-outs). Left as set between
// draws so that a run of sprites stays one batch; everything else that draws turns both off.
void SetFragments(bool texelOnly, bool cutOut) {
  GLState& s = State();
  texelOnly = texelOnly && s.texelProgram;
  if (texelOnly != s.texelProgramOn) {
    s.texelProgramOn = texelOnly;
    s.gl.UseProgram(texelOnly ? s.texelProgram : 0);
  }
  if (cutOut != s.alphaTestOn) {
    s.alphaTestOn = cutOut;
    if (cutOut) {
      glEnable(GL_ALPHA_TEST);
      glAlphaFunc(GL_GREATER, 0.0f);
    } else {
      glDisable(GL_ALPHA_TEST);
    }
  }
}

// How a drawn picture's fragments meet the target: the fragment stage, the alpha test, the
// blending and the colour (white at the given strength).
void SetDrawState(float alpha, bool blend, DDrawBlend func, bool texelOnly, bool cutOut) {
  glColor4f(1, 1, 1, alpha);
  SetFragments(texelOnly, cutOut);
  const GLenum dst = func == DDrawBlend::Additive  ? GL_ONE
                     : func == DDrawBlend::Replace ? GL_ZERO
                                                   : GL_ONE_MINUS_SRC_ALPHA;
  SetBlend(blend && !cutOut, GL_SRC_ALPHA, dst);
}

// Sends the waiting draws into the target they were made for, which is still bound (binding
// another target sends them first).
void FlushBatch() {
  GLState& s = State();
  GLState::Batch& b = s.batch;
  if (!b.target) return;
  b.target = nullptr;
  if (b.vertices.empty()) return;
  glBindTexture(GL_TEXTURE_RECTANGLE, b.texture);
  SetDrawState(b.alpha, b.blend, b.func, b.texelOnly, b.cutOut);
  if (!s.arraysOn) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    s.arraysOn = true;
    DDraw_Stats().stateChanges += 2;
  }
  glTexCoordPointer(2, GL_FLOAT, 4 * sizeof(GLfloat), b.vertices.data());
  glVertexPointer(2, GL_FLOAT, 4 * sizeof(GLfloat), b.vertices.data() + 2);
  // Full-strength pictures are drawn with white, which the colours would only repeat.
  const bool colours = !b.texelOnly;
  SetClientArray(GL_COLOR_ARRAY, colours, s.colourArrayOn);
  if (colours) glColorPointer(4, GL_FLOAT, 0, b.colours.data());
  glDrawArrays(GL_QUADS, 0, GLsizei(b.vertices.size() / 4));
  if (colours) glColor4f(1, 1, 1, 1);  // the current colour is left undefined by the array
  b.vertices.clear();
  b.colours.clear();
}

// Adds a surface picture's quad to the batch for `dst` (bound), sending what waits first when
// it cannot join it.
void AddToBatch(const GLSurfaceTarget& dst, const DDrawGLPageDraw& d) {
  GLState::Batch& b = State().batch;
  // Pictures drawn at full strength and at any other share a batch apart (the former go through the
  // texel shader); those at other strengths share one, each corner with its own colour.
  if (b.target != &dst || b.texture != d.texture || (d.texelOnly && b.alpha != d.alpha) || b.blend != d.blend ||
      b.func != d.func || b.texelOnly != d.texelOnly || b.cutOut != d.cutOut) {
    FlushBatch();
    b.target = &dst;
    b.texture = d.texture;
    b.alpha = d.alpha;
    b.blend = d.blend;
    b.func = d.func;
    b.texelOnly = d.texelOnly;
    b.cutOut = d.cutOut;
  }
  const GLfloat sl = GLfloat(d.sr.left), srr = GLfloat(d.sr.right), st = GLfloat(d.sr.top), sb = GLfloat(d.sr.bottom);
  const GLfloat dl = GLfloat(d.dr.left), dt = GLfloat(d.dr.top), drr = GLfloat(d.dr.right), db = GLfloat(d.dr.bottom);
  const GLfloat corners[16] = {sl, st, dl, dt, srr, st, drr, dt, srr, sb, drr, db, sl, sb, dl, db};
  b.vertices.insert(b.vertices.end(), corners, corners + 16);
  if (!d.texelOnly) {
    const GLfloat colour[16] = {1, 1, 1, d.alpha, 1, 1, 1, d.alpha, 1, 1, 1, d.alpha, 1, 1, 1, d.alpha};
    b.colours.insert(b.colours.end(), colour, colour + 16);
  }
}

void Quad(float sl, float st, float sr, float sb, float dl, float dt, float dr, float db) {
  glBegin(GL_QUADS);
  glTexCoord2f(sl, st);
  glVertex2f(dl, dt);
  glTexCoord2f(sr, st);
  glVertex2f(dr, dt);
  glTexCoord2f(sr, sb);
  glVertex2f(dr, db);
  glTexCoord2f(sl, sb);
  glVertex2f(dl, db);
  glEnd();
}

// The smallest rectangle holding every pixel whose alpha is not 0; empty when there is none.
// It walks in from the edges, so a picture inked to its borders costs four short looks and
// only transparent margins are read whole. A large picture counts as inked all over.
RECT InkBounds(const BYTE* pixels, int width, int height) {
  if (size_t(width) * size_t(height) > kMostPixelsLookedAt) return RECT{0, 0, width, height};
  auto alpha = [&](int x, int y) { return pixels[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; };
  auto rowInked = [&](int y) {
    for (int x = 0; x < width; ++x)
      if (alpha(x, y)) return true;
    return false;
  };
  int top = 0, bottom = height;
  while (top < bottom && !rowInked(top)) ++top;
  if (top == bottom) return RECT{0, 0, 0, 0};
  while (!rowInked(bottom - 1)) --bottom;
  auto columnInked = [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (alpha(x, y)) return true;
    return false;
  };
  int left = 0, right = width;
  while (!columnInked(left)) ++left;
  while (!columnInked(right - 1)) --right;
  return RECT{left, top, right, bottom};
}

// Whether every alpha is 0 or 255 (colour-keyed pictures); false for a large picture.
bool AllOrNothingAlpha(const BYTE* pixels, int width, int height) {
  const size_t count = size_t(width) * size_t(height);
  if (count == 0 || count > kMostPixelsLookedAt) return false;
  BYTE partial = 0;
  // (alpha + 1) & 0xFE is 0 exactly for 0 and 255; the loop has no exit so that it vectorises.
  for (size_t i = 0; i < count; ++i) partial |= BYTE((pixels[i * 4 + 3] + 1) & 0xFE);
  return partial == 0;
}

// Where the picture lands in a drawable of dw x dh: scaled to fit, centred.
void Letterbox(int pw, int ph, int dw, int dh, int& x, int& y, int& w, int& h) {
  if (pw <= 0 || ph <= 0 || dw <= 0 || dh <= 0) {
    x = y = 0;
    w = dw;
    h = dh;
    return;
  }
  if (int64_t(dw) * ph <= int64_t(dh) * pw) {
    w = dw;
    h = int(int64_t(ph) * dw / pw);
  } else {
    h = dh;
    w = int(int64_t(pw) * dh / ph);
  }
  x = (dw - w) / 2;
  y = (dh - h) / 2;
}

// An unblended, unscaled copy between two drawing targets is a framebuffer blit: the same
// pixels as the textured quad, but a plain memory copy on software renderers instead of a
// pass through the fragment pipeline (the page restore and the present of every frame are
// such copies). Sources reaching past their picture and copies within one target take the
// quad, whose clamping and ordering differ. The destination stays bound for drawing.
bool CopyPicture(GLSurfaceTarget& src, GLSurfaceTarget& dst, const RECT& sr, const RECT& dr) {
  FlushBatch();
  const int w = sr.right - sr.left, h = sr.bottom - sr.top;
  if (&src == &dst || w <= 0 || h <= 0 || dr.right - dr.left != w || dr.bottom - dr.top != h) return false;
  if (sr.left < 0 || sr.top < 0 || sr.right > src.width || sr.bottom > src.height) return false;
  GLState& s = State();
  // Framebuffer rows run bottom-up.
  s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, src.framebuffer);
  s.gl.BlitFramebuffer(sr.left, src.height - sr.bottom, sr.right, src.height - sr.top, dr.left,
                       dst.height - dr.bottom, dr.right, dst.height - dr.top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, dst.framebuffer);
  return true;
}

// Gives the borrower of the screen's picture its picture back (a plain copy).
void SettleLoan() {
  GLState& s = State();
  FlushBatch();
  GLSurfaceTarget* borrower = s.lentTo;
  GLSurfaceTarget* lender = s.lender;
  s.lentTo = s.lender = nullptr;
  s.prefilled = false;
  if (!borrower || !lender) return;
  s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, lender->framebuffer);
  s.gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, borrower->framebuffer);
  s.gl.BlitFramebuffer(0, 0, lender->width, lender->height, 0, 0, borrower->width, borrower->height,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
  s.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  s.bound = nullptr;
}

// Before a target's picture is read.
void BeforeRead(const GLSurfaceTarget& t) {
  if (&t == State().restoreTo) SendPageDraws();
  if (&t == State().lentTo) SettleLoan();
}

// Copies a place of the bound read framebuffer to the same place of the bound draw framebuffer,
// both `height` rows tall (framebuffer rows run bottom-up).
void BlitPlace(const RECT& r, int height) {
  State().gl.BlitFramebuffer(r.left, height - r.bottom, r.right, height - r.top, r.left, height - r.bottom, r.right,
                             height - r.top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// Makes a screen-sized target's objects of the given size in the current context, keeping those
// it has when they fit; false when they cannot be made.
bool PrepareScreenSized(GLSurfaceTarget& target, int width, int height) {
  GLState& s = State();
  if (target.generation == s.generation && target.framebuffer && target.width == width && target.height == height)
    return true;
  if (target.generation == s.generation) {
    if (target.framebuffer) s.gl.DeleteFramebuffers(1, &target.framebuffer);
    if (target.texture) glDeleteTextures(1, &target.texture);
  }
  target.framebuffer = target.texture = 0;
  target.width = width;
  target.height = height;
  return BuildTarget(target);
}

// restoreFrom is about to be written at `place` (null: not told). While the page waits on it, what
// the place holds now is kept aside and drawn first on the page, which thus keeps the picture it
// was restored to (see GLState::keptPlaces).
void KeepBaseUnder(const RECT* place) {
  GLState& s = State();
  if (!s.pageCatchable || s.pageState != GLState::PageState::Waiting) return;
  const GLSurfaceTarget* from = s.restoreFrom;
  const GLSurfaceTarget* page = s.restoreTo;
  RECT r{};
  bool ok = place && from && page && !s.lentTo && s.redrawOnlyChanges && s.keptPlaces.size() < kMostBaseWritesKept &&
            from->generation == s.generation && page->generation == s.generation && from->width == page->width &&
            from->height == page->height && Intersect(*place, RECT{0, 0, from->width, from->height}, r);
  // A place inside one kept already needs nothing more: what it held before the frame is kept. One
  // that only overlaps a kept place cannot be kept (the keeper holds one picture per pixel).
  for (size_t i = 0; ok && i < s.keptPlaces.size(); ++i) {
    if (Contains(s.keptPlaces[i], r)) return;
    RECT common;
    ok = !Intersect(r, s.keptPlaces[i], common);
  }
  if (ok && !PrepareScreenSized(s.keptBase, from->width, from->height)) ok = false;
  if (!ok) {
    s.pageCatchable = false;
    return;
  }
  FlushBatch();
  s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffer);
  s.gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, s.keptBase.framebuffer);
  BlitPlace(r, from->height);
  s.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  s.bound = nullptr;
  DDrawGLPageDraw keep;
  keep.texture = s.keptBase.texture;
  keep.serial = ++s.textureSerial;  // a picture of its own: never the same as another frame's
  keep.dr = r;
  keep.sr = s.topDownTargets ? r : RECT{r.left, from->height - r.top, r.right, from->height - r.bottom};
  keep.texelOnly = true;
  s.pageDraws.insert(s.pageDraws.begin(), keep);
  s.keptPlaces.push_back(r);
}

// Brings the page's objects to restoreFrom's present picture when every place written since the
// page took it was kept aside (the kept pictures drawn first put the places back as they were).
void CatchPageUp() {
  GLState& s = State();
  if (s.pageState != GLState::PageState::Waiting || s.pageBase == s.baseSerial || !s.pageCatchable || s.lentTo ||
      !s.restoreFrom || !s.restoreTo || s.keptPlaces.empty())
    return;
  const GLSurfaceTarget* from = s.restoreFrom;
  const GLSurfaceTarget* page = s.restoreTo;
  if (from->generation != s.generation || page->generation != s.generation) return;
  FlushBatch();
  s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffer);
  s.gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, page->framebuffer);
  // The two are of one size: a place is kept only then.
  for (const RECT& r : s.keptPlaces) BlitPlace(r, page->height);
  s.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  s.bound = nullptr;
  s.keptPlaces.clear();
  s.pageBase = s.baseSerial;
}

// Before a target's picture is changed; `whole` when every pixel is replaced, whatever it held.
// `place`, when known, the part of the picture that may change.
void BeforeWrite(const GLSurfaceTarget& t, bool whole, const RECT* place = nullptr) {
  GLState& s = State();
  if (&t == s.restoreTo && s.pageState != GLState::PageState::Unknown) {
    if (!whole) SendPageDraws();
    DropPage();
  }
  if (&t == s.shownScreen) s.shownScreen = nullptr;
  if (&t == s.windowHolds) s.windowHolds = nullptr;
  if (&t == s.restoreFrom) {
    KeepBaseUnder(whole ? nullptr : place);
    s.prefilled = false;
    ++s.baseSerial;
    if (place && !whole && s.baseWrites.size() < kMostBaseWritesKept)
      s.baseWrites.push_back(*place);
    else
      s.baseWritesKnown = false;
  }
  if (!s.lentTo) return;
  if (&t == s.lentTo && whole) {
    s.lentTo = s.lender = nullptr;
    s.prefilled = false;
  } else if (&t == s.lentTo || &t == s.lender) {
    SettleLoan();
  }
}

bool IsWhole(const RECT& r, const GLSurfaceTarget& t) {
  return r.left == 0 && r.top == 0 && r.right == t.width && r.bottom == t.height;
}


// Swaps a target's objects with the screen's for an unblended whole-picture copy onto it.
bool LendToScreen(GLSurfaceTarget& src, GLSurfaceTarget& primary, const RECT& sr, const RECT& dr) {
  GLState& s = State();
  FlushBatch();
  if (!primary.isPrimary || &src == &primary || src.width != primary.width || src.height != primary.height ||
      !IsWhole(sr, src) || !IsWhole(dr, primary) || src.generation != primary.generation)
    return false;
  const GLSurfaceTarget* from = s.restoreFrom;
  const bool prefill = s.restoreTo == &src && from && from != &primary && from->generation == s.generation &&
                       from->width == src.width && from->height == src.height &&
                       PrepareScreenSized(s.spare, src.width, src.height);
  if (prefill) {
    glFlush();  // the frame's drawing renders meanwhile
    s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffer);
    s.gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, s.spare.framebuffer);
    s.gl.BlitFramebuffer(0, 0, from->width, from->height, 0, 0, src.width, src.height, GL_COLOR_BUFFER_BIT,
                         GL_NEAREST);
    s.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // The screen takes the page's objects, the page the spare's, the spare the screen's.
    std::swap(src.framebuffer, primary.framebuffer);
    std::swap(src.texture, primary.texture);
    std::swap(src.framebuffer, s.spare.framebuffer);
    std::swap(src.texture, s.spare.texture);
  } else {
    std::swap(src.framebuffer, primary.framebuffer);
    std::swap(src.texture, primary.texture);
  }
  // The screen now holds the page's picture: known when it was the restored picture with
  // surface pictures drawn over it and nothing else.
  if (&src == s.restoreTo && s.pageState == GLState::PageState::Sent) {
    std::swap(s.shownDraws, s.pageDraws);
    ShownFromPage();
    s.shownScreen = &primary;
  } else {
    s.shownScreen = nullptr;
  }
  if (&src == s.restoreTo) DropPage();
  s.lentTo = &src;
  s.lender = &primary;
  s.prefilled = prefill;
  s.bound = nullptr;
  return true;
}

// The page has just taken restoreFrom's picture whole; what is drawn on it next waits.
void PageOnBase() {
  GLState& s = State();
  s.pageState = GLState::PageState::Waiting;
  s.pageDraws.clear();
  s.pageBase = s.baseSerial;
  s.keptPlaces.clear();
  s.pageCatchable = true;
}

// Forgets what the page holds, without drawing what waits (its picture is replaced or gone).
void DropPage() {
  GLState& s = State();
  s.pageState = GLState::PageState::Unknown;
  s.pageDraws.clear();
  s.keptPlaces.clear();
  s.pageCatchable = false;
}

// Draws what waits onto the page; it then holds the restored picture with them over it.
void SendPageDraws() {
  GLState& s = State();
  if (s.pageState != GLState::PageState::Waiting) return;
  s.pageState = GLState::PageState::Sent;
  if (s.pageDraws.empty()) return;
  if (!s.context || !s.restoreTo || !Bind(*s.restoreTo)) {
    DropPage();
    return;
  }
  for (const DDrawGLPageDraw& d : s.pageDraws) AddToBatch(*s.restoreTo, d);
  // Sent now: the caller may be about to set up drawing of its own (outside drawing).
  FlushBatch();
}

// Draws what waits onto the page and forgets it.
void ForgetPage() {
  SendPageDraws();
  DropPage();
}

// Whether a draw waiting for the page reads the texture.
bool PageWaitsOn(GLuint texture) {
  const GLState& s = State();
  if (s.pageState != GLState::PageState::Waiting || !texture) return false;
  return std::any_of(s.pageDraws.begin(), s.pageDraws.end(),
                     [&](const DDrawGLPageDraw& d) { return d.texture == texture; });
}

bool Intersect(const RECT& a, const RECT& b, RECT& out) {
  out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return out.left < out.right && out.top < out.bottom;
}

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Up to this many separate places a frame's changes are kept as the rectangles they are; more are
// gathered on a grid of kCell-pixel squares (scattered small changes: rain, sparkles), or taken as
// the one rectangle around them when that grid covers most of it anyway. Beyond
// kMostPlacesJoined at the start they go to the grid without looking for overlaps first.
constexpr size_t kMostChangedPlaces = 48;
constexpr size_t kMostPlacesJoined = 128;
constexpr int kCell = 8;
// Up to this many places are restored by a framebuffer blit each (a plain copy: on a software
// renderer several times cheaper per pixel than a quad, and, measured on rain, snow and the
// busiest town with some 200-300 places a frame, cheaper in all than one draw of as many quads,
// which the renderer sets up on the main thread); more by one draw of as many quads. The same
// bound as the places blitted one by one into the window.
constexpr size_t kMostPlacesBlitted = 512;

// How many of the page's draws a patch sends before it has the renderer start on them (measured
// on the weather frames: every 16, 32 or 64 alike within the noise, all better than at the end).
constexpr size_t kPageDrawsPerFlush = 64;

// Most edits between the shown and the page's list of draws looked for; lists further apart
// count as changed whole.
constexpr size_t kMostEdits = 1024;

// Joins overlapping rectangles until none overlap, so that no pixel is drawn twice.
void MergeOverlaps(std::vector<RECT>& rects) {
  for (size_t i = 0; i < rects.size();) {
    bool merged = false;
    for (size_t j = i + 1; j < rects.size(); ++j) {
      RECT common;
      if (!Intersect(rects[i], rects[j], common)) continue;
      const RECT& a = rects[i];
      const RECT& b = rects[j];
      rects[i] = RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom)};
      rects[j] = rects.back();
      rects.pop_back();
      merged = true;
      break;
    }
    // A grown rectangle may now overlap one already passed: look again from the start.
    i = merged ? 0 : i + 1;
  }
}

// Marks (by mark(x, y)) a longest run of items the two lists of n and m share in the same
// order, equal(x, y) telling whether a's x-th and b's y-th are the same, by the shortest edit
// between them (a walk that costs the lists' length times the number of edits, so that long
// lists with few changes stay cheap). False when the lists are more than kMostEdits apart;
// nothing is marked then.
template <class Equal, class Mark>
bool MatchDraws(size_t n, size_t m, Equal equal, Mark mark, std::vector<int>& furthest, std::vector<int>& trace) {
  const int most = int(std::min(n + m, kMostEdits));
  // furthest[centre + k]: the furthest x reached on diagonal k = x - y.
  const int centre = most + 1;
  furthest.assign(size_t(2 * most + 3), 0);
  int* v = furthest.data() + centre;
  // Row d of the trace: diagonals -d-1 .. d+1 of `furthest` as they stood before edit d.
  trace.clear();
  auto row = [&](int d) { return trace.data() + size_t(d) * size_t(d) + 2 * size_t(d) + size_t(d) + 1; };
  int edits = 0;
  for (bool done = false; !done; ++edits) {
    if (edits > most) return false;
    trace.insert(trace.end(), v - edits - 1, v + edits + 2);
    const int d = edits;
    for (int k = -d; k <= d && !done; k += 2) {
      int x = k == -d || (k != d && v[k - 1] < v[k + 1]) ? v[k + 1] : v[k - 1] + 1;
      int y = x - k;
      while (size_t(x) < n && size_t(y) < m && equal(size_t(x), size_t(y))) ++x, ++y;
      v[k] = x;
      done = size_t(x) >= n && size_t(y) >= m;
    }
  }
  // Back from the end, one edit at a time; the diagonal runs between edits are the shared items.
  int x = int(n), y = int(m);
  for (int d = edits; d-- > 0;) {
    const int* before = row(d);
    const int k = x - y;
    const int prevK = k == -d || (k != d && before[k - 1] < before[k + 1]) ? k + 1 : k - 1;
    const int prevX = before[prevK], prevY = prevX - prevK;
    while (x > prevX && y > prevY) {
      --x, --y;
      mark(size_t(x), size_t(y));
    }
    x = prevX;
    y = prevY;
  }
  return true;
}

// A draw's fields folded into one word: equal draws have equal keys, and different draws almost
// never do, so that a comparison mostly looks at one word, and a draw whose key the other list
// lacks is known to have no partner there without looking further.
uint64_t DrawKey(const DDrawGLPageDraw& d) {
  uint64_t h = 0;
  auto mix = [&h](uint64_t value) {
    h = (h ^ value) * 0xff51afd7ed558ccdULL;
    h ^= h >> 29;
  };
  // Equal strengths compare equal whatever their sign of zero.
  const float alpha = d.alpha == 0.0f ? 0.0f : d.alpha;
  uint32_t alphaBits = 0;
  std::memcpy(&alphaBits, &alpha, sizeof alphaBits);
  mix(uint64_t(d.texture) << 32 | d.serial);
  mix(uint64_t(uint32_t(d.sr.left)) << 32 | uint32_t(d.sr.top));
  mix(uint64_t(uint32_t(d.sr.right)) << 32 | uint32_t(d.sr.bottom));
  mix(uint64_t(uint32_t(d.dr.left)) << 32 | uint32_t(d.dr.top));
  mix(uint64_t(uint32_t(d.dr.right)) << 32 | uint32_t(d.dr.bottom));
  mix(uint64_t(alphaBits) << 32 | uint64_t(d.blend) << 24 | uint64_t(d.texelOnly) << 16 | uint64_t(d.cutOut) << 8 |
      uint64_t(uint8_t(d.func)));
  return h;
}

// Makes sure no scaled draw is cut: one that reaches into a place must lie wholly inside it, so
// such a place grows to take it in. False when that leaves too many places.
bool TakeInScaledDraws(std::vector<RECT>& out, const std::vector<DDrawGLPageDraw>& draws, const RECT& screen) {
  for (bool grown = true; grown;) {
    grown = false;
    for (const DDrawGLPageDraw& d : draws) {
      RECT c;
      if (!d.Scaled() || !Intersect(d.dr, screen, c)) continue;
      bool touches = false, inside = false;
      for (const RECT& r : out) {
        RECT common;
        if (Intersect(c, r, common)) {
          touches = true;
          inside = Contains(r, c);
          break;
        }
      }
      if (touches && !inside) {
        out.push_back(c);
        MergeOverlaps(out);
        if (out.size() > kMostChangedPlaces) return false;
        grown = true;
        break;
      }
    }
  }
  return true;
}

// Gathers many places on the grid: every cell they touch is marked, a scaled draw that reaches a
// marked cell gets all its cells marked (so that it lies wholly in the marked cells and is drawn
// once, uncut), and the marked cells become rectangles that do not overlap, each cell's index
// kept in `cellPlace`. When the marked cells fill most of the rectangle around them, that one
// rectangle is taken instead (fewer pieces for the same pixels).
void GatherOnGrid(const std::vector<RECT>& places, const std::vector<DDrawGLPageDraw>& draws, const RECT& screen) {
  GLState& s = State();
  s.gridScreen = screen;
  const int cols = (screen.right + kCell - 1) / kCell, rows = (screen.bottom + kCell - 1) / kCell;
  std::vector<unsigned char>& cells = s.cells;
  cells.assign(size_t(cols) * size_t(rows), 0);
  auto cover = [&](const RECT& r, int& x0, int& y0, int& x1, int& y1) {
    x0 = r.left / kCell, y0 = r.top / kCell, x1 = (r.right + kCell - 1) / kCell, y1 = (r.bottom + kCell - 1) / kCell;
  };
  auto mark = [&](const RECT& r) {
    int x0, y0, x1, y1;
    cover(r, x0, y0, x1, y1);
    for (int y = y0; y < y1; ++y) std::fill_n(cells.begin() + ptrdiff_t(y) * cols + x0, x1 - x0, 1);
  };
  for (const RECT& r : places) mark(r);
  for (bool grown = true; grown;) {
    grown = false;
    for (const DDrawGLPageDraw& d : draws) {
      RECT c;
      if (!d.Scaled() || !Intersect(d.dr, screen, c)) continue;
      int x0, y0, x1, y1, marked = 0;
      cover(c, x0, y0, x1, y1);
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) marked += cells[size_t(y) * size_t(cols) + size_t(x)];
      if (marked == 0 || marked == (x1 - x0) * (y1 - y0)) continue;
      mark(c);
      grown = true;
    }
  }
  std::vector<RECT>& out = s.changed;
  out.clear();
  // Cells hold 0 or 1: a row's sum counts its marked cells, and only rows with some are looked
  // at for their ends (the grid is walked every frame; most of it is unmarked).
  int left = cols, top = rows, right = 0, bottom = 0;
  size_t count = 0;
  s.rowFirst.assign(size_t(rows), cols);
  s.rowLast.assign(size_t(rows), -1);
  for (int y = 0; y < rows; ++y) {
    const unsigned char* row = cells.data() + size_t(y) * size_t(cols);
    unsigned marked = 0;
    for (int x = 0; x < cols; ++x) marked += row[x];
    if (!marked) continue;
    count += marked;
    int first = 0, last = cols;
    while (!row[first]) ++first;
    while (!row[last - 1]) --last;
    s.rowFirst[size_t(y)] = first;
    s.rowLast[size_t(y)] = last - 1;
    left = std::min(left, first), top = std::min(top, y), right = std::max(right, last), bottom = std::max(bottom, y + 1);
  }
  if (!count) return;
  if (count * 4 >= size_t(right - left) * size_t(bottom - top) * 3) {
    RECT all{left * kCell, top * kCell, right * kCell, bottom * kCell};
    Intersect(all, screen, all);
    out.assign(1, all);
    TakeInScaledDraws(out, draws, screen);  // one place never becomes too many
    return;
  }
  // Runs of marked cells row by row; a run with the same ends as one in the row above lengthens
  // that one's rectangle.
  // Only marked cells' entries are set and read (ForEachPlaceReached looks at the cell first).
  std::vector<int>& place = s.cellPlace;
  if (place.size() < cells.size()) place.resize(cells.size());
  for (int y = 0; y < rows; ++y) {
    const unsigned char* row = cells.data() + size_t(y) * size_t(cols);
    for (int x = 0; x < cols;) {
      if (!row[x]) {
        x = int(std::find(row + x, row + cols, 1) - row);
        continue;
      }
      int end = x;
      while (end < cols && row[end]) ++end;
      const int above =
          y > 0 && cells[size_t(y - 1) * size_t(cols) + size_t(x)] ? place[size_t(y - 1) * size_t(cols) + size_t(x)] : -1;
      int index;
      if (above >= 0 && out[size_t(above)].left == x * kCell && out[size_t(above)].bottom == y * kCell &&
          out[size_t(above)].right == std::min(end * kCell, int(screen.right))) {
        index = above;
        out[size_t(index)].bottom = std::min((y + 1) * kCell, int(screen.bottom));
      } else {
        index = int(out.size());
        out.push_back(RECT{x * kCell, y * kCell, std::min(end * kCell, int(screen.right)),
                           std::min((y + 1) * kCell, int(screen.bottom))});
      }
      std::fill_n(place.begin() + ptrdiff_t(y) * cols + x, end - x, index);
      x = end;
    }
  }
}

// The places of a width x height screen where the page's draws leave other pixels than the
// shown draws did, as rectangles that do not overlap. The draws the two lists share in the
// same order (their longest common run) change nothing; every other draw of either list marks
// its rectangle. A scaled draw that reaches into a place is taken in whole, so that it is never
// cut (cutting a scaled draw could move its texels). `gridPlaces` tells whether the places
// were gathered on the grid.
void FindChanges(int width, int height) {
  GLState& s = State();
  const std::vector<DDrawGLPageDraw>& a = s.shownDraws;
  const std::vector<DDrawGLPageDraw>& b = s.pageDraws;
  std::vector<RECT>& out = s.changed;
  out.clear();
  s.gridPlaces = false;
  const RECT screen{0, 0, width, height};
  auto add = [&](const RECT& r) {
    RECT c;
    if (Intersect(r, screen, c)) out.push_back(c);
  };
  const size_t na = a.size(), nb = b.size();
  size_t p = 0;
  while (p < na && p < nb && a[p] == b[p]) ++p;
  size_t q = 0;
  while (q < na - p && q < nb - p && a[na - 1 - q] == b[nb - 1 - q]) ++q;
  const size_t ma = na - p - q, mb = nb - p - q;
  s.matchedShown.assign(ma, false);
  s.matchedPage.assign(mb, false);
  if (ma && mb) {
    // Only draws the other list also holds can be shared: a sprite that moved, or changed its
    // picture or strength, has no partner, and leaving such draws out before the walk keeps its
    // edits to the few draws that did move in the order (its cost grows with their square).
    // A longest shared run of what is left is one of the whole lists.
    auto keys = [](const DDrawGLPageDraw* draws, size_t count, std::vector<uint64_t>& out, KeySet& set) {
      out.resize(count);
      for (size_t i = 0; i < count; ++i) out[i] = DrawKey(draws[i]);
      set.Fill(out.data(), count);
    };
    keys(a.data() + p, ma, s.keysShown, s.shownKeys);
    keys(b.data() + p, mb, s.keysPage, s.pageKeys);
    auto keep = [](const std::vector<uint64_t>& keys, const KeySet& other, std::vector<int>& out) {
      out.clear();
      for (size_t i = 0; i < keys.size(); ++i)
        if (other.Has(keys[i])) out.push_back(int(i));
    };
    keep(s.keysShown, s.pageKeys, s.keptShown);
    keep(s.keysPage, s.shownKeys, s.keptPage);
    const DDrawGLPageDraw* ra = a.data() + p;
    const DDrawGLPageDraw* rb = b.data() + p;
    const int* ka = s.keptShown.data();
    const int* kb = s.keptPage.data();
    const uint64_t* ha = s.keysShown.data();
    const uint64_t* hb = s.keysPage.data();
    MatchDraws(
        s.keptShown.size(), s.keptPage.size(),
        [&](size_t x, size_t y) { return ha[ka[x]] == hb[kb[y]] && ra[ka[x]] == rb[kb[y]]; },
        [&](size_t x, size_t y) { s.matchedShown[size_t(ka[x])] = s.matchedPage[size_t(kb[y])] = true; }, s.furthest,
        s.trace);
  }
  for (size_t i = 0; i < ma; ++i)
    if (!s.matchedShown[i]) add(a[p + i].dr);
  for (size_t j = 0; j < mb; ++j)
    if (!s.matchedPage[j]) add(b[p + j].dr);
  // The restored picture's own changes since the screen's frame.
  if (s.shownBase != s.pageBase)
    for (const RECT& r : s.baseWrites) add(r);
  s.rawChanged.assign(out.begin(), out.end());
  if (out.size() <= kMostPlacesJoined) {
    MergeOverlaps(out);
    if (out.size() <= kMostChangedPlaces && TakeInScaledDraws(out, b, screen)) return;
  }
  s.gridPlaces = true;
  GatherOnGrid(s.rawChanged, b, screen);
  if (out.size() <= 1) s.gridPlaces = false;
}

// Calls f(index) once for each place the rectangle reaches.
template <class F>
void ForEachPlaceReached(const RECT& r, F f) {
  GLState& s = State();
  if (!s.gridPlaces) {
    for (size_t i = 0; i < s.changed.size(); ++i) {
      RECT common;
      if (Intersect(r, s.changed[i], common)) f(i);
    }
    return;
  }
  const RECT& screen = s.gridScreen;
  RECT c;
  if (!Intersect(r, screen, c)) return;
  const int cols = (screen.right + kCell - 1) / kCell;
  const int x0 = c.left / kCell, y0 = c.top / kCell, x1 = (c.right + kCell - 1) / kCell, y1 = (c.bottom + kCell - 1) / kCell;
  ++s.visitStamp;
  if (s.placeVisited.size() < s.changed.size()) s.placeVisited.resize(s.changed.size(), 0);
  // Only the part of each row between its first and last marked cell is looked at: a large draw
  // spans many cells, most of them unmarked.
  for (int y = y0; y < y1; ++y)
    for (int x = std::max(x0, s.rowFirst[size_t(y)]), end = std::min(x1, s.rowLast[size_t(y)] + 1); x < end; ++x) {
      if (!s.cells[size_t(y) * size_t(cols) + size_t(x)]) continue;
      const int place = s.cellPlace[size_t(y) * size_t(cols) + size_t(x)];
      if (s.placeVisited[size_t(place)] == s.visitStamp) continue;
      s.placeVisited[size_t(place)] = s.visitStamp;
      f(size_t(place));
    }
}

// The page's copy onto the screen when the screen holds the last frame made from the same
// restored picture: the changed places are restored on the screen and the page's draws that
// reach them drawn again there, cut to them. The page keeps the restored picture, as the
// restore that follows every present expects (it then costs nothing). False when the screen's
// picture is not known, and the copy goes the usual way.
bool PatchScreen(GLSurfaceTarget& page, GLSurfaceTarget& screen, const RECT& sr, const RECT& dr) {
  GLState& s = State();
  const GLSurfaceTarget* from = s.restoreFrom;
  if (!s.redrawOnlyChanges || &page != s.restoreTo || s.pageState != GLState::PageState::Waiting || s.lentTo ||
      &screen != s.shownScreen || !screen.isPrimary || !from || (s.shownBase != s.pageBase && !s.baseWritesKnown) ||
      s.pageBase != s.baseSerial || page.width != screen.width || page.height != screen.height ||
      from->width != screen.width || from->height != screen.height || !IsWhole(sr, page) || !IsWhole(dr, screen) ||
      page.generation != s.generation || screen.generation != s.generation || from->generation != s.generation)
    return false;
  if (!Bind(screen)) return false;
  FindChanges(screen.width, screen.height);
  if (s.changed.size() <= kMostPlacesBlitted) {
    s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, from->framebuffer);
    for (const RECT& r : s.changed) BlitPlace(r, screen.height);
    s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, screen.framebuffer);
  } else {
    // Many small places (sparkles, rain) are restored as one batch of unblended quads from the
    // restored picture's texture: one draw call instead of a blit each. Unscaled, sampled at the
    // texel centres and written as they are, they leave the same pixels as the blits.
    for (const RECT& r : s.changed) {
      DDrawGLPageDraw restore;
      restore.texture = from->texture;
      restore.dr = r;
      restore.sr = r;
      if (!s.topDownTargets) restore.sr = RECT{r.left, from->height - r.top, r.right, from->height - r.bottom};
      restore.texelOnly = true;
      AddToBatch(screen, restore);
    }
  }
  // A renderer that draws on the processor starts on what it was sent only when told to; told
  // after every so many of the page's draws, it draws the first while the rest are still cut and
  // sent, instead of all of them after, while this thread waits to copy the places out.
  glFlush();
  size_t sent = 0;
  for (const DDrawGLPageDraw& d : s.pageDraws) {
    if (++sent % kPageDrawsPerFlush == 0) glFlush();
    bool drawnWhole = false;
    ForEachPlaceReached(d.dr, [&](size_t place) {
      if (d.Scaled()) {
        // Wholly inside the places: drawn once, uncut.
        if (!drawnWhole) AddToBatch(screen, d);
        drawnWhole = true;
        return;
      }
      RECT piece;
      Intersect(d.dr, s.changed[place], piece);
      DDrawGLPageDraw part = d;
      part.dr = piece;
      part.sr = RECT{d.sr.left + (piece.left - d.dr.left), d.sr.top + (piece.top - d.dr.top),
                     d.sr.right - (d.dr.right - piece.right), d.sr.bottom - (d.dr.bottom - piece.bottom)};
      AddToBatch(screen, part);
    });
  }
  FlushBatch();
  ++DDraw_Stats().patchedFrames;
  for (const RECT& r : s.changed) DDraw_Stats().patchedPixels += uint64_t(r.right - r.left) * uint64_t(r.bottom - r.top);
  if (s.recordingPatches)
    s.recordingPatches->push_back(DDrawGLPatch{&page, s.changed, s.recording ? s.recording->size() : 0});
  if (&screen == s.windowHolds) s.unshown.insert(s.unshown.end(), s.changed.begin(), s.changed.end());
  std::swap(s.shownDraws, s.pageDraws);
  ShownFromPage();
  DropPage();
  // The page's own objects still hold the restored picture; its frame is on the screen.
  s.lentTo = &page;
  s.lender = &screen;
  s.prefilled = true;
  return true;
}

// Beyond this many places changed since the last frame shown, the window gets the whole picture.
// (Measured on the busiest town, some 200 places blitted one by one still cost less than the
// whole copy and swap.)
constexpr size_t kMostPlacesCopiedToWindow = 512;

}  // namespace

bool DDrawGL_FindWindowCopy(DDrawGLWindowCopy& found) {
  found = DDrawGLWindowCopy{};
  auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
  auto currentDisplay = reinterpret_cast<void* (*)()>(get("glXGetCurrentDisplay"));
  auto currentDrawable = reinterpret_cast<unsigned long (*)()>(get("glXGetCurrentDrawable"));
  auto currentContext = reinterpret_cast<void* (*)()>(get("glXGetCurrentContext"));
  auto queryContext = reinterpret_cast<int (*)(void*, void*, int, int*)>(get("glXQueryContext"));
  auto queryExtensions = reinterpret_cast<const char* (*)(void*, int)>(get("glXQueryExtensionsString"));
  auto queryRenderer = reinterpret_cast<int (*)(int, unsigned*)>(get("glXQueryCurrentRendererIntegerMESA"));
  auto copySubBuffer = reinterpret_cast<void (*)(void*, unsigned long, int, int, int, int)>(get("glXCopySubBufferMESA"));
  auto queryDrawable = reinterpret_cast<void (*)(void*, unsigned long, int, unsigned*)>(get("glXQueryDrawable"));
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0 || !currentDisplay || !currentDrawable || !currentContext ||
      !queryContext || !queryExtensions || !queryRenderer || !copySubBuffer || !queryDrawable)
    return false;
  void* display = currentDisplay();
  void* context = currentContext();
  const unsigned long drawable = currentDrawable();
  if (!display || !context || !drawable) return false;  // not a context of this window system
  constexpr int kScreen = 0x800C;                     // GLX_SCREEN
  constexpr int kAccelerated = 0x8186;                // GLX_RENDERER_ACCELERATED_MESA
  int screen = 0;
  unsigned accelerated = 1;
  if (queryContext(display, context, kScreen, &screen) != 0) return false;
  const char* extensions = queryExtensions(display, screen);
  if (!extensions || !std::strstr(extensions, "GLX_MESA_copy_sub_buffer") ||
      !std::strstr(extensions, "GLX_MESA_query_renderer") || !queryRenderer(kAccelerated, &accelerated) || accelerated)
    return false;
  found = DDrawGLWindowCopy{display, drawable, copySubBuffer, queryDrawable};
  return true;
}

namespace {

// Finds out, once per context, whether the current context's window can be copied into in parts.
void ProbeWindowCopy() {
  GLState& s = State();
  GLState::WindowCopy& w = s.windowCopy;
  if (w.generation == s.generation) return;
  w = GLState::WindowCopy{};
  w.generation = s.generation;
  DDrawGLWindowCopy found;
  if (!DDrawGL_FindWindowCopy(found)) return;
  w.display = found.display;
  w.drawable = found.drawable;
  w.copySubBuffer = found.copySubBuffer;
  w.queryDrawable = found.queryDrawable;
}

// Whether the window system's own size of the window is width x height: a copy of part of the
// back buffer must not reach past it, and a resize reaches the window system some time after SDL.
bool WindowSystemSizeIs(int width, int height) {
  GLState::WindowCopy& w = State().windowCopy;
  if (w.confirmedWidth == width && w.confirmedHeight == height) return true;
  constexpr int kWidth = 0x801D, kHeight = 0x801E;  // GLX_WIDTH, GLX_HEIGHT
  unsigned systemWidth = 0, systemHeight = 0;
  w.queryDrawable(w.display, w.drawable, kWidth, &systemWidth);
  w.queryDrawable(w.display, w.drawable, kHeight, &systemHeight);
  if (systemWidth != unsigned(width) || systemHeight != unsigned(height)) return false;
  w.confirmedWidth = width;
  w.confirmedHeight = height;
  return true;
}

// Window events after which the window may no longer show what was copied into it.
int WatchWindow(void*, SDL_Event* event) {
  GLState& s = State();
  if (event->type != SDL_WINDOWEVENT || !s.window || event->window.windowID != SDL_GetWindowID(s.window)) return 0;
  switch (event->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: s.windowDamaged = true; break;
    default: break;
  }
  return 0;
}

class GLBackend : public DDrawBackend {
 public:
  void GetDesktopSize(LONG& width, LONG& height) override {
    SDL_DisplayMode mode;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &mode) == 0) {
      width = mode.w;
      height = mode.h;
    } else {
      width = 1024;
      height = 768;
    }
  }
  bool GetRefreshRate(LONG& hz) override {
    SDL_DisplayMode mode;
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.refresh_rate == 0)
      return false;
    hz = mode.refresh_rate;
    return true;
  }
  void EnumModes(std::vector<DDSURFACEDESC>& modes) override {
    modes.clear();
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode;
      if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
      DDSURFACEDESC desc{};
      desc.dwWidth = DWORD(mode.w);
      desc.dwHeight = DWORD(mode.h);
      desc.dwRefreshRate = DWORD(mode.refresh_rate);
      modes.push_back(desc);
    }
  }
  bool EnterFullScreen(int width, int height) override {
    GLState& s = State();
    if (!s.window || !DisplayLink_EnterFullScreen(s.window)) return false;
    s.fullScreen = true;
    s.windowDamaged = true;
    s.modeWidth = width;
    s.modeHeight = height;
    return true;
  }
  bool LeaveFullScreen() override {
    GLState& s = State();
    s.fullScreen = false;
    s.windowDamaged = true;
    return s.window && DisplayLink_LeaveFullScreen(s.window);
  }
  bool GetWindowSize(int& width, int& height) override {
    GLState& s = State();
    if (!s.window) return false;
    if (s.fullScreen) {
      width = s.modeWidth;
      height = s.modeHeight;
    } else {
      SDL_GetWindowSize(s.window, &width, &height);
    }
    return true;
  }

  bool MakePrimary(GLSurfaceTarget& target) override {
    if (!EnsureContext() || !BuildTarget(target)) return false;
    State().pictureWidth = target.width;
    State().pictureHeight = target.height;
    Present(target);  // the window starts black
    return true;
  }
  bool MakeRenderTarget(GLSurfaceTarget& target) override { return EnsureContext() && BuildTarget(target); }
  void FreeTarget(GLSurfaceTarget& target) override {
    GLState& s = State();
    if (HasContext()) {
      SDL_GL_MakeCurrent(s.window, s.context);
      FlushBatch();
    }
    if (s.bound == &target) s.bound = nullptr;
    if (&target == s.windowHolds) s.windowHolds = nullptr;
    if (&target == s.restoreTo) {
      DropPage();
    } else if (&target == s.restoreFrom) {
      ForgetPage();  // the page keeps its picture, waiting draws and all
    }
    if (&target == s.shownScreen || &target == s.restoreTo || &target == s.restoreFrom) s.shownScreen = nullptr;
    if (&target == s.lentTo) {
      s.lentTo = s.lender = nullptr;
      s.prefilled = false;
    }
    if (&target == s.restoreTo || &target == s.restoreFrom) {
      s.restoreTo = nullptr;
      s.restoreFrom = nullptr;
      s.prefilled = false;
    }
    if (target.generation == s.generation && s.context) {
      SDL_GL_MakeCurrent(s.window, s.context);
      if (&target == s.lender) SettleLoan();
      if (target.framebuffer) s.gl.DeleteFramebuffers(1, &target.framebuffer);
      if (target.texture) glDeleteTextures(1, &target.texture);
    }
    target.framebuffer = target.texture = 0;
  }
  void FreeTexture(DIRECTDRAWSURFACE3& surface) override {
    GLState& s = State();
    if (HasContext() && surface.m_textureGeneration == s.generation && PageWaitsOn(surface.m_texture)) {
      SDL_GL_MakeCurrent(s.window, s.context);
      SendPageDraws();
    }
    if (s.context && s.batch.target && s.batch.texture == surface.m_texture) {
      SDL_GL_MakeCurrent(s.window, s.context);
      FlushBatch();
    }
    if (surface.m_texture && surface.m_textureGeneration == s.generation && s.context) {
      SDL_GL_MakeCurrent(s.window, s.context);
      glDeleteTextures(1, &surface.m_texture);
    }
    surface.m_texture = 0;
  }

  void Composite(GLSurfaceTarget& target, const BYTE* pixels) override {
    GLState& s = State();
    if (!EnsureContext()) return;
    FlushBatch();
    BeforeWrite(target, false);
    if (!Bind(target)) return;
    if (!s.scratchTexture) glGenTextures(1, &s.scratchTexture);
    glBindTexture(GL_TEXTURE_RECTANGLE, s.scratchTexture);
    SetTextureParameters();
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, target.width, target.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels);
    SetFragments(false, false);
    SetBlend(true, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    const float w = float(target.width), h = float(target.height);
    Quad(0, 0, w, h, 0, 0, w, h);
  }

  void Fill(GLSurfaceTarget& target, const RECT& rect, const float rgba[4], bool blend) override {
    if (!EnsureContext()) return;
    FlushBatch();
    BeforeWrite(target,
                !blend && rect.left <= 0 && rect.top <= 0 && rect.right >= target.width && rect.bottom >= target.height,
                &rect);
    if (!Bind(target)) return;
    SetBlend(blend, target.unlockBlendFunc ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SetFragments(false, false);
    glDisable(GL_TEXTURE_RECTANGLE);
    glColor4f(rgba[0], rgba[1], rgba[2], rgba[3]);
    glBegin(GL_QUADS);
    glVertex2f(float(rect.left), float(rect.top));
    glVertex2f(float(rect.left), float(rect.bottom));
    glVertex2f(float(rect.right), float(rect.bottom));
    glVertex2f(float(rect.right), float(rect.top));
    glEnd();
    glEnable(GL_TEXTURE_RECTANGLE);
  }

  void RefreshTexture(DIRECTDRAWSURFACE3& surface) override {
    GLState& s = State();
    if (!EnsureContext()) return;
    if (surface.m_textureGeneration == s.generation && PageWaitsOn(surface.m_texture)) SendPageDraws();
    if (s.batch.target && s.batch.texture == surface.m_texture) FlushBatch();
    if (surface.m_texture && surface.m_textureGeneration == s.generation) {
      glBindTexture(GL_TEXTURE_RECTANGLE, surface.m_texture);
      glTexSubImage2D(GL_TEXTURE_RECTANGLE, 0, 0, 0, surface.Width(), surface.Height(), GL_RGBA, GL_UNSIGNED_BYTE,
                      surface.Pixels());
    } else {
      glGenTextures(1, &surface.m_texture);
      surface.m_textureGeneration = s.generation;
      glBindTexture(GL_TEXTURE_RECTANGLE, surface.m_texture);
      SetTextureParameters();
      glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA8, std::max(surface.Width(), 1), std::max(surface.Height(), 1),
                   0, GL_RGBA, GL_UNSIGNED_BYTE, surface.Width() && surface.Height() ? surface.Pixels() : nullptr);
    }
    surface.m_textureInk = InkBounds(surface.Pixels(), surface.Width(), surface.Height());
    surface.m_textureAllOrNothing = AllOrNothingAlpha(surface.Pixels(), surface.Width(), surface.Height());
    surface.m_textureSerial = ++s.textureSerial;
    ++DDraw_Stats().textureUploads;
  }

  void Draw(GLSurfaceTarget& dst, DIRECTDRAWSURFACE3& src, const RECT& srcRect, const RECT& dstRect, float alpha,
            bool blend, DDrawBlend func) override {
    GLState& s = State();
    RECT sr = srcRect, dr = dstRect;
    if (!EnsureContext()) return;
    GLSurfaceTarget* srcTarget = src.Target();
    const bool plainCopy = !blend && alpha >= 1.0f;
    if (plainCopy && srcTarget == s.restoreTo && srcTarget) CatchPageUp();
    if (plainCopy && srcTarget && PatchScreen(*srcTarget, dst, sr, dr)) return;
    // A surface picture drawn onto the page that holds the restored picture waits for the page's
    // copy onto the screen.
    const bool toWaitingPage = !srcTarget && &dst == s.restoreTo && s.pageState == GLState::PageState::Waiting &&
                               !s.lentTo && s.redrawOnlyChanges;
    if (srcTarget) {
      FlushBatch();
      BeforeRead(*srcTarget);
    }
    // An unscaled copy of a whole picture from another target replaces every pixel of dst.
    const bool replacesDst = plainCopy && srcTarget && srcTarget != &dst && srcTarget->generation == s.generation &&
                             IsWhole(dr, dst) && sr.left >= 0 && sr.top >= 0 && sr.right - sr.left == dst.width &&
                             sr.bottom - sr.top == dst.height && sr.right <= srcTarget->width &&
                             sr.bottom <= srcTarget->height;
    if (replacesDst && &dst == s.lentTo && IsWhole(sr, *srcTarget)) {
      if (s.prefilled && srcTarget == s.restoreFrom) {
        // The page's objects already hold this picture.
        s.lentTo = s.lender = nullptr;
        s.prefilled = false;
        PageOnBase();
        return;
      }
      if (s.restoreTo != &dst || s.restoreFrom != srcTarget) {
        ForgetPage();
        s.shownScreen = nullptr;
      }
      s.restoreTo = &dst;
      s.restoreFrom = srcTarget;
    }
    if (!toWaitingPage) {
      BeforeWrite(dst, replacesDst, &dr);
      if (!Bind(dst)) return;
    }
    if (srcTarget) {
      if (srcTarget->generation != s.generation && !BuildTarget(*srcTarget)) return;
      if (plainCopy && LendToScreen(*srcTarget, dst, sr, dr)) return;
      if (s.bound != &dst) Bind(dst);
      if (plainCopy && CopyPicture(*srcTarget, dst, sr, dr)) {
        if (replacesDst && &dst == s.restoreTo && srcTarget == s.restoreFrom) PageOnBase();
        return;
      }
      glBindTexture(GL_TEXTURE_RECTANGLE, srcTarget->texture);
    } else {
      if (!src.m_texture || src.m_textureGeneration != s.generation) RefreshTexture(src);
      if (blend && func != DDrawBlend::Replace && !TrimToInk(src, sr, dr)) return;
    }
    float st = float(sr.top), sb = float(sr.bottom);
    // An ordinary framebuffer's texture has its first row at the bottom of the picture.
    if (srcTarget && !s.topDownTargets) {
      st = float(srcTarget->height - sr.top);
      sb = float(srcTarget->height - sr.bottom);
    }
    // Blending a picture whose pixels are all opaque or all transparent over the destination
    // writes the opaque ones as they are and leaves the rest: the same as dropping the
    // transparent fragments and writing the others, which skips the read of the destination.
    const bool cutOut = blend && func == DDrawBlend::Over && alpha >= 1.0f && !srcTarget && src.m_textureAllOrNothing;
    const bool texelOnly = alpha >= 1.0f;
    if (s.recording)
      s.recording->push_back(
          DDrawGLDrawn{&src, srcTarget, &dst, sr, dr, alpha, blend, int(func), cutOut, texelOnly && s.texelProgram});
    if (srcTarget) {
      SetDrawState(alpha, blend, func, texelOnly, cutOut);
      Quad(float(sr.left), st, float(sr.right), sb, float(dr.left), float(dr.top), float(dr.right),
           float(dr.bottom));
      return;
    }
    const DDrawGLPageDraw draw{src.m_texture, src.m_textureSerial, sr, dr, alpha, blend, texelOnly, cutOut, func};
    if (toWaitingPage) {
      s.pageDraws.push_back(draw);
      return;
    }
    AddToBatch(dst, draw);
  }

  // Blending that keeps the destination where the source's alpha is 0 need not cover the
  // source's transparent margins: an unscaled copy from inside the texture is cut down to its
  // ink (the same pixels change, fewer are shaded). False when nothing is left to draw.
  static bool TrimToInk(const DIRECTDRAWSURFACE3& src, RECT& sr, RECT& dr) {
    const int w = sr.right - sr.left, h = sr.bottom - sr.top;
    if (w <= 0 || h <= 0 || dr.right - dr.left != w || dr.bottom - dr.top != h || sr.left < 0 || sr.top < 0 ||
        sr.right > src.Width() || sr.bottom > src.Height())
      return true;
    const RECT& ink = src.m_textureInk;
    const LONG left = std::max(sr.left, ink.left), top = std::max(sr.top, ink.top);
    const LONG right = std::min(sr.right, ink.right), bottom = std::min(sr.bottom, ink.bottom);
    if (left >= right || top >= bottom) return false;
    dr = RECT{dr.left + (left - sr.left), dr.top + (top - sr.top), dr.right - (sr.right - right),
              dr.bottom - (sr.bottom - bottom)};
    sr = RECT{left, top, right, bottom};
    return true;
  }

  void Read(GLSurfaceTarget& target, int x, int y, int width, int height, BYTE* dst, int pitch) override {
    if (!EnsureContext()) return;
    FlushBatch();
    BeforeRead(target);
    if (!Bind(target) || width <= 0 || height <= 0) return;
    std::vector<BYTE> rows(size_t(width) * size_t(height) * 4);
    glReadPixels(x, target.height - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL's rows run bottom-up; memory rows top-down.
    for (int row = 0; row < height; ++row) {
      const BYTE* s = rows.data() + size_t(height - 1 - row) * size_t(width) * 4;
      std::copy(s, s + size_t(width) * 4, dst + size_t(row) * pitch);
    }
  }

  void Present(GLSurfaceTarget& primary) override {
    GLState& s = State();
    if (!EnsureContext()) return;
    FlushBatch();
    if (primary.generation != s.generation && !BuildTarget(primary)) return;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(s.window, &dw, &dh);
    int x, y, w, h;
    Letterbox(primary.width, primary.height, dw, dh, x, y, w, h);
    s.gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    s.bound = nullptr;
    ProbeWindowCopy();
    const GLState::WindowCopy& copy = s.windowCopy;
    const bool damaged = s.windowDamaged.exchange(false);
    if (damaged) s.windowCopy.confirmedWidth = s.windowCopy.confirmedHeight = 0;  // asked again
    // Only a picture shown at its own size, filling the window, is copied in parts.
    const bool byParts = s.copyChangesToWindow && copy.copySubBuffer && x == 0 && y == 0 && w == dw && h == dh &&
                         dw == primary.width && dh == primary.height;
    if (byParts && !damaged && s.windowHolds == &primary && s.windowHoldsGeneration == s.generation &&
        s.unshown.size() <= kMostPlacesCopiedToWindow) {
      // Framebuffer rows run bottom-up, in the window as in the screen's framebuffer.
      s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, primary.framebuffer);
      RECT around{dw, dh, 0, 0};
      for (const RECT& r : s.unshown) {
        BlitPlace(r, dh);
        around = RECT{std::min(around.left, r.left), std::min(around.top, r.top), std::max(around.right, r.right),
                      std::max(around.bottom, r.bottom)};
      }
      s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
      // The window system gets the rectangle around them in one hand-over: each is a round trip
      // to it, dearer than the pixels between the places.
      if (around.left < around.right)
        copy.copySubBuffer(copy.display, copy.drawable, around.left, dh - around.bottom, around.right - around.left,
                           around.bottom - around.top);
      s.unshown.clear();
      ++DDraw_Stats().partlyShownFrames;
      return;
    }
    if (x != 0 || y != 0 || w != dw || h != dh) {
      glViewport(0, 0, dw, dh);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, primary.framebuffer);
    s.gl.BlitFramebuffer(0, 0, primary.width, primary.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    s.gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    s.unshown.clear();
    SDL_GL_SwapWindow(s.window);
    // The swap of a software renderer copies the back buffer into the window and leaves it as it
    // is: the next frame need only copy what changes, once the window system has the window at
    // the picture's size and no window event came between.
    s.windowHolds = byParts && !damaged && !s.windowDamaged && WindowSystemSizeIs(dw, dh) ? &primary : nullptr;
    s.windowHoldsGeneration = s.generation;
  }

  bool BeginOutsideDrawing(GLSurfaceTarget& target, unsigned& saved) override {
    GLint previous = 0;
    if (!EnsureContext()) return false;
    FlushBatch();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    saved = unsigned(previous);
    BeforeWrite(target, false);
    SetFragments(false, false);
    State().bound = nullptr;
    return Bind(target);
  }
  void EndOutsideDrawing(unsigned saved) override {
    GLState& s = State();
    if (!EnsureContext()) return;
    FlushBatch();
    s.gl.BindFramebuffer(GL_FRAMEBUFFER, saved);
    s.bound = nullptr;
  }

  void WarpMouse(int x, int y) override {
    GLState& s = State();
    if (!s.window) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    int lx, ly, lw, lh;
    Letterbox(s.pictureWidth, s.pictureHeight, ww, wh, lx, ly, lw, lh);
    SDL_WarpMouseInWindow(s.window, lx + x * lw / std::max(s.pictureWidth, 1), ly + y * lh / std::max(s.pictureHeight, 1));
  }
  void MouseDeltas(int& dx, int& dy) override { SDL_GetRelativeMouseState(&dx, &dy); }
  bool WindowToPicture(int& x, int& y) override {
    GLState& s = State();
    if (!s.window) return true;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    int lx, ly, lw, lh;
    Letterbox(s.pictureWidth, s.pictureHeight, ww, wh, lx, ly, lw, lh);
    if (lw <= 0 || lh <= 0) return false;
    const bool inside = x >= lx && y >= ly && x < lx + lw && y < ly + lh;
    // The picture pixel under the window pixel's centre.
    x = std::clamp(int(int64_t(2 * (x - lx) + 1) * s.pictureWidth / (2 * int64_t(lw))), 0, s.pictureWidth - 1);
    y = std::clamp(int(int64_t(2 * (y - ly) + 1) * s.pictureHeight / (2 * int64_t(lh))), 0, s.pictureHeight - 1);
    return inside;
  }
};

}  // namespace

void DDrawGL_SetWindow(SDL_Window* window) {
  GLState& s = State();
  if (s.window == window) return;
  EndContext();
  s.window = window;
  s.fullScreen = false;
  s.windowHolds = nullptr;
  // Again for each window: shutting the event system down forgets its watchers.
  SDL_DelEventWatch(WatchWindow, nullptr);
  if (window) SDL_AddEventWatch(WatchWindow, nullptr);
}

SDL_Window* DDrawGL_GetWindow() { return State().window; }
void DDrawGL_RecordDraws(std::vector<DDrawGLDrawn>* into) { State().recording = into; }
void DDrawGL_RecordPatches(std::vector<DDrawGLPatch>* into) { State().recordingPatches = into; }
bool DDrawGL_RedrawOnlyChanges(bool on) { return std::exchange(State().redrawOnlyChanges, on); }
bool DDrawGL_CopyChangesToWindow(bool on) {
  State().windowHolds = nullptr;
  return std::exchange(State().copyChangesToWindow, on);
}
const char* DDrawGL_TexelShaderSource() { return kTexelShaderSource; }
bool DDrawGL_HasContext() { return State().context != nullptr; }

std::unique_ptr<DDrawBackend> DDrawGL_CreateBackend() { return std::make_unique<GLBackend>(); }
