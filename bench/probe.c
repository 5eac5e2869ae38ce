/* The benchmark's measuring client. It starts the program under test itself
 * (fork and exec, stamped on CLOCK_MONOTONIC just before the fork), watches
 * the root window for the first top-level window the program maps, and reads
 * the screen back until it shows the expected pixels.
 *
 *   probe -o REF.raw [-s SETTLE_MS] -- PROGRAM ARGS...     capture the frame
 *   probe -r REF.raw [-p X,Y,W,H] [-c SECONDS] -- PROGRAM ARGS...   measure
 *
 * Capture: once the window is mapped, waits SETTLE_MS (700) and writes the
 * window's pixels to REF.raw. Measure: prints one line
 *   map_ms picture_ms complete_ms maxrss_kib wait_cpu_ms_per_s total_cpu_ms
 * picture_ms is when the rectangle X,Y,W,H of the window (the picture; the
 * whole window without -p) first equals the reference, complete_ms when the
 * whole window does. Without -c the program is killed at once after that;
 * with -c it is left to run until SECONDS after the spawn, and the CPU it used
 * from 200 ms after the complete frame to the kill is given per second of
 * wall time (-1 without -c). maxrss and the total CPU come from wait4.
 *
 * Once the window is mapped the screen is polled with XShmGetImage on the
 * root window: for the picture three rows of its rectangle (first, middle,
 * last; a read costs some microseconds) every 0.2 ms, then the whole window
 * (about 0.5 ms a read) every 0.5 ms. Times are taken when a read that
 * matched has returned. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <dirent.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static void die(const char* what) {
  fprintf(stderr, "probe: %s\n", what);
  exit(2);
}

typedef struct {
  int w, h;
  uint32_t* px; /* 0x00RRGGBB */
} Frame;

/* The pixel at i, j of a ZPixmap image, 0x00RRGGBB; read straight from the
 * data on the usual 32-bit TrueColor screen, since XGetPixel costs more than
 * the whole read otherwise. */
static uint32_t pixel_at(XImage* im, int i, int j) {
  if (im->bits_per_pixel == 32 && im->byte_order == LSBFirst)
    return ((const uint32_t*)(im->data + (size_t)j * (size_t)im->bytes_per_line))[i] & 0xFFFFFF;
  return (uint32_t)XGetPixel(im, i, j) & 0xFFFFFF;
}

/* Reads through MIT-SHM when the server has it: a plain XGetImage of a
 * 400 x 300 window takes the probe about 2 ms, a shared-memory one a tenth of
 * that. The segment is made once, as large as the screen. */
static XShmSegmentInfo shm_info;
static XImage* shm_image;

static void start_shm(Display* d) {
  if (!XShmQueryExtension(d)) return;
  int s = DefaultScreen(d);
  shm_image = XShmCreateImage(d, DefaultVisual(d, s), (unsigned)DefaultDepth(d, s), ZPixmap, NULL,
                              &shm_info, (unsigned)DisplayWidth(d, s),
                              (unsigned)DisplayHeight(d, s));
  if (!shm_image) return;
  shm_info.shmid = shmget(IPC_PRIVATE, (size_t)shm_image->bytes_per_line * (size_t)shm_image->height,
                          IPC_CREAT | 0600);
  shm_info.shmaddr = shm_image->data = shmat(shm_info.shmid, NULL, 0);
  shm_info.readOnly = False;
  XShmAttach(d, &shm_info);
  XSync(d, False);
  shmctl(shm_info.shmid, IPC_RMID, NULL);
}

static XImage* read_screen(Display* d, int x, int y, int w, int h) {
  if (shm_image && shm_image->bits_per_pixel == 32) {
    /* The server packs the rows of a w x h read; the image is told so. */
    shm_image->width = w;
    shm_image->height = h;
    shm_image->bytes_per_line = w * 4;
    if (XShmGetImage(d, DefaultRootWindow(d), shm_image, x, y, AllPlanes)) {
      XImage* copy = malloc(sizeof(XImage));
      *copy = *shm_image;
      return copy;
    }
  }
  return XGetImage(d, DefaultRootWindow(d), x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
}

static void done_with(XImage* im) {
  if (shm_image && im->data == shm_image->data)
    free(im);
  else
    XDestroyImage(im);
}

static int grab(Display* d, int x, int y, int w, int h, Frame* out) {
  XImage* im = read_screen(d, x, y, w, h);
  if (!im) return 0;
  out->w = w;
  out->h = h;
  out->px = malloc(sizeof(uint32_t) * (size_t)w * (size_t)h);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out->px[j * w + i] = pixel_at(im, i, j);
  done_with(im);
  return 1;
}

/* Whether the screen at window origin (wx, wy) shows `ref` inside the
 * rectangle rx, ry, rw, rh of the window. Each channel may be off by 2. */
static int shows(Display* d, int wx, int wy, const Frame* ref, int rx, int ry, int rw, int rh) {
  XImage* im = read_screen(d, wx + rx, wy + ry, rw, rh);
  if (!im) return 0;
  int ok = 1;
  for (int j = 0; j < rh && ok; ++j) {
    const uint32_t* want = ref->px + (size_t)(ry + j) * (size_t)ref->w + rx;
    for (int i = 0; i < rw; ++i) {
      uint32_t a = pixel_at(im, i, j), b = want[i];
      if (a == b) continue;
      for (int s = 0; s < 24; s += 8) {
        int da = (int)((a >> s) & 0xFF) - (int)((b >> s) & 0xFF);
        if (da > 2 || da < -2) ok = 0;
      }
      if (!ok) break;
    }
  }
  done_with(im);
  return ok;
}

/* CPU time of every thread of `pid` so far, in ms (schedstat is in ns). */
static double cpu_ms(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
  DIR* dir = opendir(path);
  if (!dir) return -1;
  double total = 0;
  struct dirent* e;
  while ((e = readdir(dir))) {
    if (e->d_name[0] == '.') continue;
    char file[300];
    snprintf(file, sizeof file, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
    FILE* f = fopen(file, "r");
    if (!f) continue;
    unsigned long long ns = 0;
    if (fscanf(f, "%llu", &ns) == 1) total += ns / 1e6;
    fclose(f);
  }
  closedir(dir);
  return total;
}

static void sleep_ms(double ms) {
  struct timespec t = {(time_t)(ms / 1000), (long)((ms - (time_t)(ms / 1000) * 1000) * 1e6)};
  while (nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

/* Waits (at most `limit_ms`) until the server has destroyed `win`, which it
 * does when it notices the program's connection closed, repainting what the
 * window covered. Without this the next run could start while the server is
 * still busy with the last one. */
static void wait_until_destroyed(Display* d, Window win, double limit_ms) {
  double until = now_ms() + limit_ms;
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == DestroyNotify && e.xdestroywindow.window == win) {
        XSync(d, False);
        return;
      }
    }
    double left = until - now_ms();
    if (left <= 0) return;
    struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, (int)left + 1);
  }
}

int main(int argc, char** argv) {
  const char* capture = NULL;
  const char* reference = NULL;
  int settle = 700, px = -1, py = -1, pw = -1, ph = -1;
  double cpu_seconds = 0, timeout = 10000;
  int opt;
  while ((opt = getopt(argc, argv, "o:r:s:p:c:t:")) != -1) {
    switch (opt) {
      case 'o': capture = optarg; break;
      case 'r': reference = optarg; break;
      case 's': settle = atoi(optarg); break;
      case 'p':
        if (sscanf(optarg, "%d,%d,%d,%d", &px, &py, &pw, &ph) != 4) die("-p wants X,Y,W,H");
        break;
      case 'c': cpu_seconds = atof(optarg); break;
      case 't': timeout = atof(optarg); break;
      default: die("usage: probe (-o REF | -r REF) [-s MS] [-p X,Y,W,H] [-c S] -- PROGRAM...");
    }
  }
  if (optind >= argc || (!capture && !reference)) die("no program, or neither -o nor -r");

  Frame ref = {0, 0, NULL};
  if (reference) {
    FILE* f = fopen(reference, "rb");
    if (!f || fread(&ref.w, sizeof(int), 1, f) != 1 || fread(&ref.h, sizeof(int), 1, f) != 1)
      die("cannot read the reference");
    ref.px = malloc(sizeof(uint32_t) * (size_t)ref.w * (size_t)ref.h);
    if (fread(ref.px, sizeof(uint32_t), (size_t)ref.w * (size_t)ref.h, f) !=
        (size_t)ref.w * (size_t)ref.h)
      die("short reference");
    fclose(f);
  }

  Display* d = XOpenDisplay(NULL);
  if (!d) die("no display");
  Window root = DefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  start_shm(d);
  XSync(d, False);
  while (XPending(d)) {
    XEvent skip;
    XNextEvent(d, &skip);
  }

  double start = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    close(ConnectionNumber(d));
    execvp(argv[optind], argv + optind);
    _exit(127);
  }
  if (pid < 0) die("fork failed");

  Window win = 0;
  int wx = 0, wy = 0, ww = 0, wh = 0;
  double map_ms = -1, picture_ms = -1, complete_ms = -1;
  while (complete_ms < 0) {
    double t = now_ms();
    if (t - start > timeout) {
      kill(pid, SIGKILL);
      waitpid(pid, NULL, 0);
      die("timed out waiting for the window");
    }
    struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    if (!XPending(d)) poll(&fd, 1, win ? 0 : 20);
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == MapNotify && !win && e.xmap.event == root) {
        win = e.xmap.window;
        map_ms = now_ms() - start;
        Window r;
        unsigned w, h, b, depth;
        XGetGeometry(d, win, &r, &wx, &wy, &w, &h, &b, &depth);
        wx += (int)b, wy += (int)b, ww = (int)w, wh = (int)h;
      }
    }
    if (!win) continue;
    if (capture) {
      sleep_ms(settle);
      Frame f;
      if (!grab(d, wx, wy, ww, wh, &f)) die("cannot read the screen");
      FILE* out = fopen(capture, "wb");
      fwrite(&f.w, sizeof(int), 1, out);
      fwrite(&f.h, sizeof(int), 1, out);
      fwrite(f.px, sizeof(uint32_t), (size_t)f.w * (size_t)f.h, out);
      fclose(out);
      kill(pid, SIGTERM);
      waitpid(pid, NULL, 0);
      wait_until_destroyed(d, win, 1000);
      printf("%d %d %d %d\n", wx, wy, ww, wh);
      return 0;
    }
    if (ww != ref.w || wh != ref.h) {
      kill(pid, SIGKILL);
      waitpid(pid, NULL, 0);
      die("the window's size differs from the reference");
    }
    if (picture_ms < 0) {
      int x = px < 0 ? 0 : px, y = py < 0 ? 0 : py;
      int w = pw < 0 ? ww : pw, h = ph < 0 ? wh : ph;
      if (shows(d, wx, wy, &ref, x, y, w, 1) && shows(d, wx, wy, &ref, x, y + h / 2, w, 1) &&
          shows(d, wx, wy, &ref, x, y + h - 1, w, 1))
        picture_ms = now_ms() - start;
      else
        sleep_ms(0.2);
    }
    if (picture_ms < 0) continue;
    if (shows(d, wx, wy, &ref, 0, 0, ww, wh))
      complete_ms = now_ms() - start;
    else
      sleep_ms(0.5);
  }

  double wait_cpu = -1;
  if (cpu_seconds > 0) {
    sleep_ms(200);
    double from_t = now_ms(), from_cpu = cpu_ms(pid);
    double until = start + cpu_seconds * 1000;
    if (until > now_ms()) sleep_ms(until - now_ms());
    double to_t = now_ms(), to_cpu = cpu_ms(pid);
    if (from_cpu >= 0 && to_cpu >= 0 && to_t > from_t)
      wait_cpu = (to_cpu - from_cpu) / ((to_t - from_t) / 1000);
  }
  kill(pid, SIGTERM);
  int status;
  struct rusage use;
  wait4(pid, &status, 0, &use);
  wait_until_destroyed(d, win, 1000);
  double total_cpu = use.ru_utime.tv_sec * 1e3 + use.ru_utime.tv_usec / 1e3 +
                     use.ru_stime.tv_sec * 1e3 + use.ru_stime.tv_usec / 1e3;
  printf("%.3f %.3f %.3f %ld %.4f %.3f\n", map_ms, picture_ms, complete_ms, use.ru_maxrss, wait_cpu,
         total_cpu);
  return 0;
}
