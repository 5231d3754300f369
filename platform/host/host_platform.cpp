/*
 * Assembles a platform either around a terminal or around the batch devices. Each factory fills an
 * Owners record and moves it into HostPlatform, whose references then point at the owned objects.
 * Device and ClockOf choose the terminal whenever there is one.
 */
#include "platform/host/host_platform.h"

#include "platform/host/dos_view.h"
#include "platform/host/host_clock.h"
#include "platform/host/host_memory.h"
#include "platform/host/terminal/detail/batch_devices.h"
#include "platform/host/terminal/detail/frame_paced_files.h"
#include "platform/host/terminal/host_terminal.h"

namespace quento {
namespace {

// The one object that is each device: the terminal, or the batch devices.
template <typename Interface>
Interface& Device(const HostPlatform::Owners& owners) {
  // Exactly one branch must be usable: without a terminal, batch is dereferenced unchecked.
  if (owners.terminal) return *owners.terminal;
  return *owners.batch;
}

// The batch devices are no Clock, so a run without a terminal needs a clock object of its own.
Clock& ClockOf(const HostPlatform::Owners& owners) {
  if (owners.terminal) return *owners.terminal;
  return *owners.clock;
}

}  // namespace

// The references are bound from the member owners, not from the emptied parameter, so owners has
// to be initialized before them.
HostPlatform::HostPlatform(Owners owners_in)
    : owners(std::move(owners_in)),
      video(Device<VideoAdapter>(owners)),
      cursor(Device<CursorBios>(owners)),
      console(Device<ConsoleLayer>(owners)),
      keyboard(Device<Keyboard>(owners)),
      mouse(Device<MouseDriver>(owners)),
      speaker(Device<Speaker>(owners)),
      clock(ClockOf(owners)),
      files(*owners.files),
      memory(*owners.memory) {}

HostPlatform::~HostPlatform() = default;

std::unique_ptr<HostPlatform> CreateHostPlatform(std::string& error,
                                                 const HostPlatformOptions& options) {
  HostPlatform::Owners owners;
  owners.terminal = HostTerminal::Open({options.tty_path}, error);
  if (!owners.terminal) return nullptr;
  // The terminal must be open before this, as the file view is given a reference to it. Moving
  // owners later moves only the pointer, so that reference stays good.
  owners.files = std::make_unique<detail::FramePacedFiles>(CreateHostDosView(), *owners.terminal);
  owners.memory = CreateHostMemory();
  return std::make_unique<HostPlatform>(std::move(owners));
}

std::unique_ptr<HostPlatform> CreateBatchPlatform() {
  HostPlatform::Owners owners;
  owners.batch = std::make_unique<detail::BatchDevices>();
  owners.clock = std::make_unique<HostClock>();
  owners.files = CreateHostDosView();
  owners.memory = CreateHostMemory();
  return std::make_unique<HostPlatform>(std::move(owners));
}

}  // namespace quento
