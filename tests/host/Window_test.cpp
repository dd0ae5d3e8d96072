// The host in a window, on a virtual X display the test starts for itself (Xvfb on a free
// display number) and stops again. The test plays the user: it finds the window, presses
// F12 and asks the window to close.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "host/HostProcess.h"
#include "support/TestDirs.h"

// Xlib last: its macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;

bool WaitUntil(const std::function<bool()>& done, double seconds) {
  auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A child process with its output (stdout and stderr) gathered by a thread of its own.
class Child {
 public:
  // argv[0] is looked up in PATH; env entries are added to the environment.
  bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int out[2];
    if (pipe(out) != 0) return false;
    m_pid = fork();
    if (m_pid < 0) return false;
    if (m_pid == 0) {
      for (const auto& e : env) putenv(strdup(e.c_str()));
      dup2(out[1], 1);
      dup2(out[1], 2);
      close(out[0]);
      close(out[1]);
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execvp(args[0], args.data());
      fprintf(stderr, "cannot run %s: %s\n", args[0], strerror(errno));
      _exit(127);
    }
    close(out[1]);
    m_reader = std::thread([this, fd = out[0]] {
      char buf[512];
      for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_output.append(buf, static_cast<size_t>(n));
      }
      close(fd);
    });
    return true;
  }

  ~Child() {
    if (m_pid > 0 && m_status == -1) {
      kill(m_pid, SIGKILL);
      Wait(10);
    }
    if (m_reader.joinable()) m_reader.join();
  }

  std::string Output() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_output;
  }
  bool Says(const std::string& text, double seconds) {
    return WaitUntil([&] { return Output().find(text) != std::string::npos || Exited(); }, seconds) &&
           Output().find(text) != std::string::npos;
  }
  bool Exited() {
    if (m_status != -1) return true;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return false;
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
  }
  // The exit code, or -1 when the child is still running after the wait.
  int Wait(double seconds) {
    WaitUntil([&] { return Exited(); }, seconds);
    if (m_status != -1 && m_reader.joinable()) m_reader.join();
    return m_status;
  }
  pid_t Pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  int m_status = -1;
  std::thread m_reader;
  mutable std::mutex m_mutex;
  std::string m_output;
};

// Xvfb on a display number it picks itself (-displayfd), stopped with the object.
class VirtualDisplay {
 public:
  bool Start(std::string* why) {
    int fds[2];
    if (pipe(fds) != 0) return *why = "no pipe", false;
    m_pid = fork();
    if (m_pid == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto end = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < end && number.find('\n') == std::string::npos) {
      if (poll(&p, 1, 200) <= 0) continue;
      char c;
      if (read(fds[0], &c, 1) != 1) break;
      number += c;
    }
    close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos)
      return *why = "Xvfb did not start (it is in deps.txt: scripts/ensure-deps.sh installs it)", false;
    m_name = ":" + number.substr(0, number.find('\n'));
    return true;
  }
  ~VirtualDisplay() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status;
    for (int i = 0; i < 100 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (waitpid(m_pid, &status, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, &status, 0);
    }
  }
  const std::string& Name() const { return m_name; }

 private:
  pid_t m_pid = -1;
  std::string m_name;
};

Window FindWindow(Display* dpy, Window under, const char* title) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(dpy, under, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(dpy, children[i], &name) && name) {
      if (strcmp(name, title) == 0) found = children[i];
      XFree(name);
    }
    if (!found) found = FindWindow(dpy, children[i], title);
  }
  if (children) XFree(children);
  return found;
}

void PressKey(Display* dpy, KeySym key) {
  KeyCode code = XKeysymToKeycode(dpy, key);
  XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  XFlush(dpy);
}

void AskToClose(Display* dpy, Window w) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, w, False, NoEventMask, &ev);
  XFlush(dpy);
}

// A display number no server listens on.
std::string UnusedDisplay() {
  for (int n = 200; n < 400; ++n) {
    struct stat st;
    std::string socket = "/tmp/.X11-unix/X" + std::to_string(n), lock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (stat(socket.c_str(), &st) != 0 && stat(lock.c_str(), &st) != 0) return ":" + std::to_string(n);
  }
  return ":399";
}

// SDL's video start keeps memory of system libraries to the process end (D-Bus for input
// methods, whether or not a display answers); the headless tests hold the engine to no leaks.
std::string WindowAsanOptions() {
  const char* asan = getenv("ASAN_OPTIONS");
  return std::string(asan ? asan : "") + ":detect_leaks=0";
}

std::vector<std::string> HostArgs(const std::string& mode, const std::string& content, const std::string& dir) {
  return {KV_HOST_EXE, "--library", KV_ENGINE_LIBRARY, mode, "--content", content, "--data", dir + "/data",
          "--out", dir + "/shots"};
}

TEST(HostWindow, OpensPacesFramesSavesF12ShotsAndClosesOnRequest) {
  std::string dir = kvtest::MakeTempDir("hostwindow");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  VirtualDisplay display;
  std::string why;
  ASSERT_TRUE(display.Start(&why)) << why;

  Child host;
  ASSERT_TRUE(host.Start(HostArgs("--window", content, dir), {"DISPLAY=" + display.Name(), "ASAN_OPTIONS=" + WindowAsanOptions()}));
  ASSERT_TRUE(host.Says(" frames a second", 60)) << host.Output();
  const auto opened = Clock::now();
  Display* dpy = XOpenDisplay(display.Name().c_str());
  ASSERT_NE(dpy, nullptr);
  Window w = 0;
  ASSERT_TRUE(WaitUntil([&] { return (w = FindWindow(dpy, DefaultRootWindow(dpy), "Kalvero 5")) != 0; }, 30))
      << host.Output();
  XSetInputFocus(dpy, w, RevertToParent, CurrentTime);
  XSync(dpy, False);

  // Two seconds of frames, then a screenshot and the close request.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  PressKey(dpy, XK_F12);
  EXPECT_TRUE(host.Says("kalvero_host: screenshot " + dir + "/shots/window_000.png", 30)) << host.Output();
  AskToClose(dpy, w);
  int status = host.Wait(60);
  const double seconds = std::chrono::duration<double>(Clock::now() - opened).count();
  XCloseDisplay(dpy);
  std::string out = host.Output();
  EXPECT_EQ(status, 0) << out;

  const long hz = kvtest::NumberBefore(out, " frames a second");
  const long count = kvtest::NumberBefore(out, " frames in a window; 1 screenshots in");
  ASSERT_GT(hz, 0) << out;
  ASSERT_GE(count, 0) << out;
  EXPECT_NE(out.find("window 854x480 on x11, "), std::string::npos) << out;
  EXPECT_GT(count, 0) << out;
  // Paced: never more frames than the display shows in the time the window was open.
  EXPECT_LE(count, hz * seconds + hz / 4) << count << " frames in " << seconds << " s at " << hz << " Hz";
  EXPECT_EQ(kvtest::PngColorType(dir + "/shots/window_000.png"), PNG_COLOR_TYPE_RGB);
  // This machine has no sound card: one line says so, and the sound library adds none of its own.
  if (out.find("playing without sound") != std::string::npos) {
    size_t lines = 0;
    for (size_t at = out.find("playing without sound"); at != std::string::npos; at = out.find("playing without sound", at + 1))
      ++lines;
    EXPECT_EQ(lines, 1u) << out;
    EXPECT_EQ(out.find("ALSA lib"), std::string::npos) << out;
  }
}

TEST(HostWindow, ADisplayVariableNamingNoDisplayIsSaid) {
  std::string dir = kvtest::MakeTempDir("hostwindow");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  const std::string nowhere = UnusedDisplay();
  const std::string env = "DISPLAY=" + nowhere + " ASAN_OPTIONS='" + WindowAsanOptions() + "'";
  kvtest::HostResult r = kvtest::RunHost("--window --content '" + content + "' --frames 3 --data '" + dir + "/data'", env);
  EXPECT_EQ(r.status, 3) << r.output;
  EXPECT_NE(r.output.find("no display reachable at DISPLAY=" + nowhere), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("frames in a window"), std::string::npos) << r.output;

  // Without --window the host plays headless instead, and says so.
  r = kvtest::RunHost("--content '" + content + "' --frames 3 --data '" + dir + "/data'", env);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("no window; running headless"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("3 frames headless"), std::string::npos) << r.output;
}

}  // namespace
