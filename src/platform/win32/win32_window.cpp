// The splash window and its event loop. The window only mirrors the core's
// scene: after each handler it takes over the scene's place, size and
// visibility and repaints from it.
#include "platform/win32/gdi_painter.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/wide_text.h"

namespace splashlaunch {
namespace {

constexpr wchar_t window_class[] = L"splashlaunch.Form1";
constexpr UINT_PTR timer_id = 1;
constexpr int icon_resource = 1;

HICON load_icon(HINSTANCE instance, int size_metric) {
  int size = GetSystemMetrics(size_metric);
  return static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(icon_resource), IMAGE_ICON, size, size, 0));
}

}  // namespace

int Win32Platform::run(WindowEvents& events) {
  events_ = &events;
  create_window();
  if (window_ == nullptr) {
    events.on_failure(
        Failure("The splash window cannot be created: " + system_reason(GetLastError())));
    return events.exit_status();
  }
  // The timer runs from the window's creation; its ticks are only handled
  // once Load has returned, since nothing pumps messages before that.
  SetTimer(window_, timer_id, 1000, nullptr);

  deliver([this] { return events_->on_load(); });
  if (!ended_) show_scene();
  // show_scene has painted the first frame whole (UpdateWindow paints at
  // once).
  if (!ended_ && IsWindowVisible(window_)) deliver([this] { return events_->on_frame_shown(); });

  while (!ended_) {
    wait_for_events();
    tell_target_window();
  }

  ended_ = true;
  KillTimer(window_, timer_id);
  // The started program's window takes over from the splash, which is
  // still in the foreground and so may hand it on.
  if (watch_ && watch_->window() != nullptr) SetForegroundWindow(watch_->window());
  watch_.reset();
  if (single_start_) single_start_->unmark();
  DestroyWindow(window_);
  window_ = nullptr;
  single_start_.reset();
  return events.exit_status();
}

// Waits for the next message, or for the end of the started process, and
// handles it.
void Win32Platform::wait_for_events() {
  HANDLE process = watch_ ? watch_->process() : nullptr;
  const DWORD count = process != nullptr ? 1 : 0;
  // Once the process has ended, what is queued goes first: then there is
  // nothing to wait for, and the end is told.
  const DWORD timeout = watch_ && watch_->end_pending() ? 0 : INFINITE;
  const DWORD woke =
      MsgWaitForMultipleObjectsEx(count, &process, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (woke == WAIT_OBJECT_0 + count) {
    MSG message;
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return;
    if (message.message == WM_QUIT) {
      events_->on_closed_from_outside();
      end();
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  } else if (count == 1 && woke == WAIT_OBJECT_0) {
    watch_->process_ended();
  } else if (woke == WAIT_TIMEOUT) {
    tell_target_end();
  } else if (count == 1) {
    // The handle cannot be waited for; the splash still closes at the
    // longest.
    watch_->forget_process();
  }
}

// What the watch has heard is told outside any handler: its events can come
// while one runs, inside a call that pumps messages.
void Win32Platform::tell_target_window() {
  if (watch_ && !in_handler_ && watch_->take_window()) {
    deliver([this] { return events_->on_target_window(); });
  }
}

void Win32Platform::tell_target_end() {
  if (std::optional<ProcessEnd> end = watch_->take_end()) {
    deliver([this, &end] { return events_->on_target_ended(*end); });
  }
}

void Win32Platform::come_forward() {
  if (!IsWindowVisible(window_)) return;
  SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window_);
}

void Win32Platform::create_window() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = window_proc;
  wc.hInstance = instance_;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hIcon = load_icon(instance_, SM_CXICON);
  wc.hIconSm = load_icon(instance_, SM_CXSMICON);
  wc.lpszClassName = window_class;
  RegisterClassExW(&wc);

  // Borderless, so the window's size is its drawing area; a tool window, so
  // it has no taskbar button.
  const RECT r = pixel_rect(events_->scene().window, events_->scene().twips_per_pixel);
  const std::wstring title = to_wide(program_location().name);
  CreateWindowExW(WS_EX_TOOLWINDOW, window_class, title.c_str(), WS_POPUP, r.left, r.top,
                  r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance_, this);
}

LRESULT CALLBACK Win32Platform::window_proc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
    auto* self = static_cast<Win32Platform*>(create->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr || self->events_ == nullptr) return DefWindowProcW(window, message, w, l);
  return self->handle(message, w, l);
}

LRESULT Win32Platform::handle(UINT message, WPARAM w, LPARAM l) {
  if (single_start_ && message == SingleStart::come_forward_message()) {
    come_forward();
    return 0;
  }
  switch (message) {
    case WM_TIMER:
      if (w != timer_id) return 0;
      // A window that has shown is told before the tick, which might
      // otherwise find the longest wait over.
      if (watch_) {
        watch_->look_again();
        tell_target_window();
      }
      deliver([this] { return events_->on_tick(); });
      return 0;
    case WM_ACTIVATEAPP:
      // The foreground has gone to another program: a window the started
      // program has just shown takes it.
      if (w == FALSE && watch_) watch_->look_again();
      return 0;
    case WM_KEYDOWN:
      deliver([this, w] { return events_->on_key_down(static_cast<int>(w)); });
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      deliver([this] { return events_->on_mouse_down(); });
      return 0;
    case WM_XBUTTONDOWN:
      deliver([this] { return events_->on_mouse_down(); });
      return TRUE;
    case WM_CLOSE:
      // Alt+F4, the task manager's "close", another program's WM_CLOSE.
      if (!ended_ && !in_handler_) {
        events_->on_closed_from_outside();
        end();
      }
      return 0;
    case WM_ENDSESSION:
      // The user logs off or the system shuts down.
      if (w != FALSE && !ended_ && !in_handler_) {
        events_->on_closed_from_outside();
        end();
      }
      return 0;
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the whole area is painted from the back buffer
    default:
      return DefWindowProcW(window_, message, w, l);
  }
}

template <class Handler>
void Win32Platform::deliver(Handler handler) {
  // A message box or the shell can pump messages while a handler runs; what
  // arrives then must not run a second handler inside the first. The program
  // ends right after those anyway.
  if (ended_ || in_handler_) return;
  in_handler_ = true;
  bool running = handler();
  in_handler_ = false;
  if (running) {
    show_scene();
  } else {
    end();
  }
}

void Win32Platform::show_scene() {
  const Scene& scene = events_->scene();
  const RECT wanted = pixel_rect(scene.window, scene.twips_per_pixel);
  RECT now;
  GetWindowRect(window_, &now);
  if (!EqualRect(&now, &wanted)) {
    SetWindowPos(window_, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                 wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const bool visible = IsWindowVisible(window_) != FALSE;
  if (scene.window_visible && !visible) {
    // Active at once, so Esc reaches it without a click first.
    ShowWindow(window_, SW_SHOW);
    SetForegroundWindow(window_);
  } else if (!scene.window_visible && visible) {
    ShowWindow(window_, SW_HIDE);
  }
  if (scene.window_visible) {
    InvalidateRect(window_, nullptr, FALSE);
    UpdateWindow(window_);
  }
}

void Win32Platform::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  RECT client;
  GetClientRect(window_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width > 0 && height > 0) {
    // Drawn whole off screen first, so a repaint never shows half a frame.
    HDC buffer = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    HGDIOBJ old = SelectObject(buffer, bitmap);
    paint_scene(buffer, events_->scene(), width, height);
    BitBlt(dc, 0, 0, width, height, buffer, 0, 0, SRCCOPY);
    SelectObject(buffer, old);
    DeleteObject(bitmap);
    DeleteDC(buffer);
  }
  EndPaint(window_, &ps);
}

void Win32Platform::end() {
  ended_ = true;
  KillTimer(window_, timer_id);
}

}  // namespace splashlaunch
