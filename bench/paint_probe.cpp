// Starts a program, waits until its window whose title contains NAME shows the dashboard
// painted (below), and prints the milliseconds from start to paint, the PSS of the process tree (KiB)
// and the PSS of each process of the tree as comm=KiB.
//   paint_probe NAME -- program args...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

Window find_window(Display* display, Window root, const std::string& name) {
  Window parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* title = nullptr;
    XWindowAttributes attrs;
    if (XFetchName(display, children[i], &title) && title) {
      if (std::string_view(title).find(name) != std::string_view::npos && XGetWindowAttributes(display, children[i], &attrs) && attrs.map_state == IsViewable &&
          attrs.width > 100) {
        found = children[i];
      }
      XFree(title);
    }
    if (!found) found = find_window(display, children[i], name);
  }
  if (children) XFree(children);
  return found;
}

// The dashboard has painted: over a grid of the lower part of the window, much of it shows
// the dark page and some of it the light panels. A dark background alone is only the first
// frame, before the page's content.
bool painted(Display* display, Window window) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(display, window, &attrs)) return false;
  // Read from the screen where the window is: some browsers draw into a child window whose
  // pixels a read of the top-level window does not include.
  int left = 0, top = 0;
  Window child;
  const Window root = DefaultRootWindow(display);
  if (!XTranslateCoordinates(display, window, root, 0, 0, &left, &top, &child)) return false;
  XImage* image = XGetImage(display, root, left, top + attrs.height / 4, attrs.width, attrs.height * 3 / 4, AllPlanes, ZPixmap);
  if (!image) return false;
  int dark = 0, light = 0, total = 0;
  for (int y = 8; y < image->height; y += image->height / 8) {
    for (int x = 8; x < image->width; x += image->width / 8) {
      const unsigned long p = XGetPixel(image, x, y);
      const unsigned r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      dark += (r + g + b) < 3 * 60;
      light += (r + g + b) > 3 * 150;
      ++total;
    }
  }
  XDestroyImage(image);
  return dark * 10 >= total * 4 && light * 20 >= total * 3;
}

// Collects root and its descendants, taking a fresh ps listing per pass until one adds nothing. A
// child may be listed before its parent: with root 10 and the lines "30 20" then "20 10", the
// first pass adds 20, the second 30, and the third ends the loop.
std::set<pid_t> tree_of(pid_t root) {
  std::set<pid_t> pids{root};
  for (bool grew = true; grew;) {
    grew = false;
    FILE* ps = popen("ps -e -o pid= -o ppid=", "r");
    if (!ps) break;
    int pid = 0, ppid = 0;
    while (fscanf(ps, "%d %d", &pid, &ppid) == 2) {
      if (pids.contains(ppid) && !pids.contains(pid)) {
        pids.insert(pid);
        grew = true;
      }
    }
    pclose(ps);
  }
  return pids;
}

std::string comm_of(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  for (char& c : name) {
    if (c == ' ' || c == '=') c = '_';
  }
  return name.empty() ? "?" : name;
}

// PSS splits shared pages among the processes that map them, so the values of a tree can be added
// up. A process that has already gone counts as 0.
long pss_kib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Pss:", 0) == 0) return std::stol(line.substr(4));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fprintf(stderr, "usage: paint_probe NAME -- program args...\n");
    return 2;
  }
  // Windows come and go while the tree is walked (a browser's helper windows): an error about
  // one that has just gone is no reason to stop.
  XSetErrorHandler(+[](Display*, XErrorEvent*) { return 0; });
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "paint_probe: no display\n");
    return 1;
  }
  const std::string name = argv[1];
  const auto start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  // -1: no window of that title showed; -2: it showed but never painted dark.
  long ms = -1;
  while (Clock::now() - start < std::chrono::seconds(30)) {
    const Window window = find_window(display, DefaultRootWindow(display), name);
    if (window) ms = -2;
    if (window && painted(display, window)) {
      ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));  // let the page settle before measuring memory
  long pss = 0;
  std::string each;
  for (pid_t pid : tree_of(child)) {
    const long kib = pss_kib(pid);
    pss += kib;
    each += " " + comm_of(pid) + "=" + std::to_string(kib);
  }
  kill(child, SIGTERM);
  int status = 0;
  // A program that does not stop on SIGTERM within 5 s is killed.
  for (int i = 0; waitpid(child, &status, WNOHANG) == 0; ++i) {
    if (i == 500) kill(child, SIGKILL);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::printf("%ld %ld%s\n", ms, pss, each.c_str());
  return ms < 0 ? 1 : 0;
}
