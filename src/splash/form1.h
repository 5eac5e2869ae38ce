// Form1: the window object. It owns the run's state (base_path, the
// settings, the scene, the countdown) and holds the handlers. It is the one
// place where a failure is caught.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "settings/splash_settings.h"
#include "splash/scene.h"

namespace splashlaunch {

class Form1 : public WindowEvents {
 public:
  explicit Form1(Platform& platform);

  // WindowEvents
  bool on_load() override;
  bool on_tick() override;
  bool on_key_down(int key_code) override;
  bool on_mouse_down() override;
  void on_closed_from_outside() override;
  int exit_status() const override { return exit_status_; }
  const Scene& scene() const override { return scene_; }

  bool ended() const { return ended_; }
  const std::string& base_path() const { return base_path_; }
  const SplashSettings& settings() const { return settings_; }
  double progress_step() const { return progress_step_; }
  double elapsed_seconds() const { return elapsed_seconds_; }

  // Parts of the run, public so that tools and tests can drive them one by
  // one. They throw; the handlers above catch.
  void build_base_path();
  void use_settings(const SplashSettings& s);  // as if read; for tools/tests
  // The start sequence from the point where the settings have been read:
  // launch at once, or prepare the window and lay out the splash.
  void start_with(const SplashSettings& s);
  void lay_out_splash();
  void launch_target();

  // Setters that keep every length on whole device pixels, read back in
  // twips as a real window reports them.
  void set_window_rect(const Rect& r);
  void set_window_width(double twips);
  void set_window_height(double twips);
  void set_window_position(double left, double top);
  void set_rect(ElementId id, const Rect& r);
  void set_left(ElementId id, double twips);
  void set_top(ElementId id, double twips);
  void set_width(ElementId id, double twips);
  void set_height(ElementId id, double twips);
  double snap(double twips) const;

  Scene& mutable_scene() { return scene_; }

 private:
  bool dispatch(const std::function<void()>& handler);
  void start_sequence();
  void lay_out_bars_and_place();  // the steps of lay_out_splash after the picture
  void tick();

  Platform& platform_;
  Scene scene_;
  std::string base_path_;
  SplashSettings settings_;
  double accent_line_thickness_ = 0;
  double progress_step_ = 0;
  double elapsed_seconds_ = 0;
  bool ended_ = false;
  int exit_status_ = 0;
};

// The program: creates Form1 and hands it to the back end's event loop.
int run_program(Platform& platform);

}  // namespace splashlaunch
