#include "host/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace quento {

std::unique_ptr<Tty> Tty::Open(const char* path, std::string& error) {
  // Non-blocking, so that no write can hold the program on a terminal that
  // takes nothing (WriteAll waits for room; WriteWithin gives up).
  const int fd = ::open(path, O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error =
        std::string("needs a terminal: cannot open ") + path + " (" + std::strerror(errno) + ").";
    return nullptr;
  }
  if (::isatty(fd) == 0) {
    ::close(fd);
    error = std::string("needs a terminal: ") + path + " is not one.";
    return nullptr;
  }
  std::unique_ptr<Tty> tty(new Tty(fd));
  if (::tcgetattr(fd, &tty->original_) != 0) {
    error = std::string("needs a terminal: cannot read the modes of ") + path + " (" +
            std::strerror(errno) + ").";
    return nullptr;
  }
  tty->have_original_ = true;
  tty->raw_ = tty->original_;
  termios& raw = tty->raw_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;  // read() returns at once with what is there
  raw.c_cc[VTIME] = 0;
  return tty;
}

Tty::~Tty() {
  if (fd_ >= 0) ::close(fd_);
}

bool Tty::EnterRaw() {
  while (::tcsetattr(fd_, TCSANOW, &raw_) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void Tty::LeaveRaw() {
  if (!have_original_) return;
  // TCSANOW and a flush rather than TCSAFLUSH, which first waits for the
  // output to be taken.
  while (::tcsetattr(fd_, TCSANOW, &original_) != 0 && errno == EINTR) {
  }
  (void)::tcflush(fd_, TCIFLUSH);
}

TerminalSize Tty::Size() const {
  winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return {ws.ws_col, ws.ws_row};
}

bool Tty::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd_, POLLOUT, 0};
        (void)::poll(&p, 1, 100);
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool Tty::WriteWithin(std::string_view bytes, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno != EINTR && errno != EAGAIN) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLOUT, 0};
    (void)::poll(&p, 1, static_cast<int>(left.count()));
  }
  return true;
}

bool Tty::ReadAvailable(std::vector<std::uint8_t>& out) {
  std::array<std::uint8_t, 4096> buffer{};
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ready == 0;
    // A hung-up terminal polls as POLLHUP; a read of nothing alone is no
    // hang-up, since the raw modes let read() return 0 when a signal
    // handler's restore flushed the input between the poll and the read.
    const bool hung_up = (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    if ((p.revents & POLLIN) == 0) return !hung_up;
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    if (n == 0) return !hung_up;
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    if (static_cast<std::size_t>(n) < buffer.size()) return true;
  }
}

Tty::Ready Tty::Wait(int timeout_ms, int wake_fd) const {
  std::array<pollfd, 2> fds{{{fd_, POLLIN, 0}, {wake_fd, POLLIN, 0}}};
  const nfds_t count = wake_fd >= 0 ? 2 : 1;
  const int ready = ::poll(fds.data(), count, timeout_ms);
  if (ready < 0) return Ready::Wake;  // a signal: the caller looks at its flags
  if (ready == 0) return Ready::Timeout;
  if (count == 2 && fds[1].revents != 0) return Ready::Wake;
  return Ready::Input;
}

}  // namespace quento
