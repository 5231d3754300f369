#include "host/terminal/host_platform.h"

#include "host/dos_view/dos_view.h"
#include "host/terminal/detail/frame_paced_files.h"
#include "host/terminal/host_memory.h"
#include "host/terminal/host_terminal.h"

namespace quento {

HostPlatform::HostPlatform(Owners owners_in)
    : owners(std::move(owners_in)),
      video(*owners.terminal),
      cursor(*owners.terminal),
      console(*owners.terminal),
      keyboard(*owners.terminal),
      mouse(*owners.terminal),
      speaker(*owners.terminal),
      clock(*owners.terminal),
      files(*owners.files),
      memory(*owners.memory) {}

HostPlatform::~HostPlatform() = default;

std::unique_ptr<HostPlatform> CreateHostPlatform(std::string& error,
                                                 const HostPlatformOptions& options) {
  HostPlatform::Owners owners;
  owners.terminal = HostTerminal::Open({options.tty_path}, error);
  if (!owners.terminal) return nullptr;
  owners.files = std::make_unique<detail::FramePacedFiles>(CreateHostDosView(), *owners.terminal);
  owners.memory = CreateHostMemory();
  return std::make_unique<HostPlatform>(std::move(owners));
}

}  // namespace quento
