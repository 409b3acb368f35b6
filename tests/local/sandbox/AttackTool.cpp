// Test-only tool run inside the sandbox for the attacks a shell cannot express.
//   connect-unix PATH | connect-abstract NAME: prints "connected" when the connect succeeds.
//   mkfifo PATH: prints "made" when the named pipe was created.
//   kernel-calls -: tries calls the filter refuses and prints "name=errno" for each (0: allowed).
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int connectUnix(const std::string &name, bool abstract)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) {
        std::perror("socket");
        return 1;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    if (name.size() + offset >= sizeof address.sun_path)
        return 2;
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                                               name.size() + (abstract ? 0 : 1));
    if (::connect(socket, reinterpret_cast<sockaddr *>(&address), length) != 0) {
        std::perror("connect");
        return 1;
    }
    std::puts("connected");
    return 0;
}

void report(const char *name, long result)
{
    std::printf("%s=%d\n", name, result < 0 ? errno : 0);
}

int kernelCalls()
{
    // Each call is harmless when allowed: a keyring lookup, a bad clone3 size, a bad unshare flag.
    report("keyctl", ::syscall(SYS_keyctl, 0 /* KEYCTL_GET_KEYRING_ID */, -3, 0));
    report("clone3", ::syscall(SYS_clone3, nullptr, 0));
    report("unshare", ::syscall(SYS_unshare, 0x40000000 /* CLONE_NEWNET */));
    report("ioctl-tiocsti", ::ioctl(0, TIOCSTI, "x"));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    const std::string operation = argv[1];
    if (operation == "connect-unix")
        return connectUnix(argv[2], false);
    if (operation == "connect-abstract")
        return connectUnix(argv[2], true);
    if (operation == "kernel-calls")
        return kernelCalls();
    if (operation == "mkfifo") {
        if (::mkfifo(argv[2], 0600) != 0) {
            std::perror("mkfifo");
            return 1;
        }
        std::puts("made");
        return 0;
    }
    return 2;
}
