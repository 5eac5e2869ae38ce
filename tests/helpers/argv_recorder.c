/* Stands in for the program a launcher starts: appends its argument count
   and each argument (argv[0] included), JSON-escaped one per line, to the
   file named by ARGV_RECORDER_OUT, or to argv_recorder.out in the current
   directory.

   It can also behave as a program that takes its time, as the tests of a
   splash that waits for it need:
   - RECORDER_START_OUT: a file to which one JSON line is appended with
     the process id, the current folder and DESKTOP_STARTUP_ID;
   - RECORDER_WINDOW_AFTER=MS: shows a window titled "recorded target" MS
     milliseconds after the start, and keeps it until closed or killed
     (a program of the X toolkits: _NET_WM_PID, and _NET_STARTUP_ID from
     DESKTOP_STARTUP_ID, set before the map; RECORDER_NO_PID=1 leaves the
     process id out);
   - RECORDER_WINDOW_IN_CHILD=1: the window is shown by a child process,
     as a program started through a script would;
   - RECORDER_EXIT=N: ends with status N after RECORDER_WINDOW_AFTER (or at
     once), without a window. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static void write_escaped(FILE* f, const char* s) {
  fputc('"', f);
  for (; *s; ++s) {
    unsigned char c = (unsigned char)*s;
    if (c == '"' || c == '\\') {
      fputc('\\', f);
      fputc(c, f);
    } else if (c < 0x20) {
      fprintf(f, "\\u%04x", c);
    } else {
      fputc(c, f);
    }
  }
  fputc('"', f);
}

static void sleep_ms(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) {
  }
}

static void record_start(const char* out) {
  FILE* f = fopen(out, "a");
  if (!f) return;
  char cwd[PATH_MAX];
  const char* id = getenv("DESKTOP_STARTUP_ID");
  fprintf(f, "{\"pid\": %d, \"cwd\": ", (int)getpid());
  write_escaped(f, getcwd(cwd, sizeof cwd) ? cwd : "");
  fputs(", \"startup_id\": ", f);
  write_escaped(f, id ? id : "");
  fputs("}\n", f);
  fclose(f);
}

/* Shows the window and serves it until it is closed or the server goes. */
static int show_window(void) {
  Display* d = XOpenDisplay(NULL);
  if (!d) return 3;
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 100, 100, 200, 120, 0, 0,
                                 0x00AA00);
  XStoreName(d, w, "recorded target");
  XClassHint hint = {"recorded-target", "RecordedTarget"};
  XSetClassHint(d, w, &hint);
  const char* no_pid = getenv("RECORDER_NO_PID");
  if (!no_pid || !*no_pid) {
    long pid = (long)getpid();
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, (unsigned char*)&pid, 1);
  }
  const char* id = getenv("DESKTOP_STARTUP_ID");
  if (id && *id) {
    XChangeProperty(d, w, XInternAtom(d, "_NET_STARTUP_ID", False),
                    XInternAtom(d, "UTF8_STRING", False), 8, PropModeReplace,
                    (const unsigned char*)id, (int)strlen(id));
  }
  Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(d, w, &del, 1);
  XSelectInput(d, w, StructureNotifyMask);
  XMapWindow(d, w);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == del) break;
    if (e.type == DestroyNotify) break;
  }
  XCloseDisplay(d);
  return 0;
}

int main(int argc, char** argv) {
  const char* out = getenv("ARGV_RECORDER_OUT");
  FILE* f = fopen(out && *out ? out : "argv_recorder.out", "a");
  if (!f) return 2;
  fputc('[', f);
  for (int i = 0; i < argc; ++i) {
    if (i) fputs(", ", f);
    write_escaped(f, argv[i]);
  }
  fputs("]\n", f);
  fclose(f);

  const char* start_out = getenv("RECORDER_START_OUT");
  if (start_out && *start_out) record_start(start_out);

  const char* after = getenv("RECORDER_WINDOW_AFTER");
  const char* status = getenv("RECORDER_EXIT");
  if (!(after && *after) && !(status && *status)) return 0;
  if (after && *after) sleep_ms(atol(after));
  if (status && *status) return atoi(status);

  const char* in_child = getenv("RECORDER_WINDOW_IN_CHILD");
  if (in_child && *in_child) {
    pid_t child = fork();
    if (child == 0) _exit(show_window());
    int child_status = 0;
    waitpid(child, &child_status, 0);
    return 0;
  }
  return show_window();
}
