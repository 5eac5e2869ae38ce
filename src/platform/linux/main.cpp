#include "platform/linux/linux_platform.h"
#include "splash/form1.h"

int main() {
  splashlaunch::LinuxPlatform platform;
  return splashlaunch::run_program(platform);
}
