// The program: the start sequence, and the one place where a failure is
// caught. It hands the back end's events to the countdown and acts on what
// the countdown answers: redraw, launch or end.
#pragma once

#include <functional>
#include <optional>

#include "app/failure.h"
#include "platform/platform.h"
#include "launch/launch.h"
#include "settings/launch_options.h"
#include "settings/splash_settings.h"
#include "splash/form1.h"

namespace splashlaunch {

class Program : public WindowEvents {
 public:
  explicit Program(Platform& platform);

  // WindowEvents
  bool on_load() override;
  bool on_tick() override;
  bool on_key_down(int key_code) override;
  bool on_mouse_down() override;
  void on_closed_from_outside() override;
  bool on_frame_shown() override;
  bool on_target_window() override;
  bool on_target_ended(const ProcessEnd& end) override;
  void on_failure(const Failure& failure) override;
  std::string on_display_lost(bool while_shown) override;
  int exit_status() const override { return exit_status_; }
  const Scene& scene() const override { return form_.scene; }

  // The start sequence from the point where the settings have been read,
  // for a tool that gives them itself.
  bool start_with(const SplashSettings& settings, const LaunchOptions& options = {});

  const Form1& form() const { return form_; }
  bool ended() const { return ended_; }
  // The failure that ended the program, as reported.
  const std::optional<FailureInfo>& failure() const { return failure_; }

 private:
  bool handle(const std::function<Action()>& step);
  // Ends the program with `failure`, reported to the user: exit status 1.
  void fail(const Failure& failure);
  Action start_sequence();
  Action start_from(const SplashSettings& settings, const LaunchOptions& options);
  // Starts the target; `watched` when the splash stays after the start.
  void launch_target(bool watched);
  std::string working_folder(const LaunchRequest& request);

  Platform& platform_;
  Form1 form_;
  LaunchOptions options_;
  // What was started, for the messages about it.
  std::optional<LaunchRequest> started_;
  bool ended_ = false;
  int exit_status_ = 0;
  std::optional<FailureInfo> failure_;
};

// Creates the program and hands it to the back end's event loop.
int run_program(Platform& platform);

}  // namespace splashlaunch
