#include "local/sandbox/confine/SeccompFilter.h"

#include "local/sandbox/confine/ConfineFailure.h"
#include "local/sandbox/confine/OwnedDescriptor.h"

#include <linux/filter.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <seccomp.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

// libseccomp's argument comparisons (SCMP_A0 and the like) are C compound literals.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wc99-extensions"
#endif

namespace velmorix::sandbox {
namespace {

struct ContextRelease
{
    void operator()(scmp_filter_ctx context) const { seccomp_release(context); }
};
using Context = std::unique_ptr<void, ContextRelease>;

// The kernel reads these arguments as 32-bit ints; the upper half of the register is ignored by
// the call, so it must be ignored by the comparison too.
constexpr scmp_datum_t lowWord = 0xffffffffULL;

#ifndef TIOCLINUX
#define TIOCLINUX 0x541C
#endif

const int refusedCalls[] = {
    SCMP_SYS(bpf),
    SCMP_SYS(perf_event_open),
    SCMP_SYS(userfaultfd),
    SCMP_SYS(keyctl),
    SCMP_SYS(add_key),
    SCMP_SYS(request_key),
    SCMP_SYS(io_uring_setup),
    SCMP_SYS(io_uring_enter),
    SCMP_SYS(io_uring_register),
    SCMP_SYS(mount),
    SCMP_SYS(umount2),
    SCMP_SYS(fsopen),
    SCMP_SYS(fsconfig),
    SCMP_SYS(fsmount),
    SCMP_SYS(fspick),
    SCMP_SYS(move_mount),
    SCMP_SYS(open_tree),
    SCMP_SYS(mount_setattr),
    SCMP_SYS(pivot_root),
    SCMP_SYS(setns),
    SCMP_SYS(unshare),
    SCMP_SYS(open_by_handle_at),
    SCMP_SYS(init_module),
    SCMP_SYS(finit_module),
    SCMP_SYS(delete_module),
    SCMP_SYS(kexec_load),
    SCMP_SYS(kexec_file_load),
};

// Every namespace clone() could make.
const scmp_datum_t namespaceFlags[] = {
    CLONE_NEWNS,   CLONE_NEWUSER, CLONE_NEWPID,    CLONE_NEWNET,
    CLONE_NEWIPC,  CLONE_NEWUTS,  CLONE_NEWCGROUP,
#ifdef CLONE_NEWTIME
    CLONE_NEWTIME,
#endif
};

void check(int result, const char *step)
{
    if (result < 0)
        throw ConfineFailure(std::string("seccomp: ") + step + ": " + std::strerror(-result));
}

void refuse(scmp_filter_ctx context, int call, int errorNumber, const char *step)
{
    check(seccomp_rule_add(context, SCMP_ACT_ERRNO(errorNumber), call, 0), step);
}

void refuseSocketFamilies(scmp_filter_ctx context, const SeccompOptions &options)
{
    // Families are listed by what is allowed: every other small number is refused one by one,
    // and any number with a bit above them is refused by that bit.
    constexpr int familyLimit = 64;
    for (int family = 0; family < familyLimit; ++family) {
        const bool allowed = (family == AF_UNIX && options.unixSockets) ||
                             ((family == AF_INET || family == AF_INET6 || family == AF_NETLINK) &&
                              options.internetSockets);
        if (allowed)
            continue;
        check(seccomp_rule_add(
                  context, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(socket), 1,
                  SCMP_A0(SCMP_CMP_MASKED_EQ, lowWord, static_cast<scmp_datum_t>(family))),
              "socket family");
    }
    for (int bit = 6; bit < 32; ++bit) {
        const scmp_datum_t flag = scmp_datum_t{1} << bit;
        check(seccomp_rule_add(context, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(socket), 1,
                               SCMP_A0(SCMP_CMP_MASKED_EQ, flag, flag)),
              "socket family bits");
    }
}

void refuseSpecialFiles(scmp_filter_ctx context)
{
    for (const scmp_datum_t type : {scmp_datum_t{S_IFIFO}, scmp_datum_t{S_IFSOCK},
                                    scmp_datum_t{S_IFCHR}, scmp_datum_t{S_IFBLK}}) {
        check(seccomp_rule_add(context, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(mknod), 1,
                               SCMP_A1(SCMP_CMP_MASKED_EQ, S_IFMT, type)),
              "mknod");
        check(seccomp_rule_add(context, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(mknodat), 1,
                               SCMP_A2(SCMP_CMP_MASKED_EQ, S_IFMT, type)),
              "mknodat");
    }
}

Context buildFilter(const SeccompOptions &options)
{
    Context context(seccomp_init(SCMP_ACT_ALLOW));
    if (!context)
        throw ConfineFailure("seccomp: cannot create a filter");
    scmp_filter_ctx filter = context.get();

    for (const int call : refusedCalls)
        refuse(filter, call, EPERM, "refused call");
    // clone3 passes its flags in memory the filter cannot read.
    refuse(filter, SCMP_SYS(clone3), ENOSYS, "clone3");
    for (const scmp_datum_t flag : namespaceFlags) {
        check(seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(clone), 1,
                               SCMP_A0(SCMP_CMP_MASKED_EQ, flag, flag)),
              "clone");
    }
    for (const scmp_datum_t request : {scmp_datum_t{TIOCSTI}, scmp_datum_t{TIOCLINUX}}) {
        check(seccomp_rule_add(filter, SCMP_ACT_ERRNO(EPERM), SCMP_SYS(ioctl), 1,
                               SCMP_A1(SCMP_CMP_MASKED_EQ, lowWord, request)),
              "ioctl");
    }
    refuseSocketFamilies(filter, options);
    if (!options.specialFiles)
        refuseSpecialFiles(filter);
    return context;
}

} // namespace

void installSeccompFilter(const SeccompOptions &options)
{
    const Context context = buildFilter(options);
    check(seccomp_load(context.get()), "load");
}

std::string compileSeccompFilter(const SeccompOptions &options)
{
    const Context context = buildFilter(options);
    const OwnedDescriptor memory(::memfd_create("velmorix-filter", MFD_CLOEXEC));
    if (memory.raw() < 0)
        throw ConfineFailure(std::string("seccomp: memory file: ") + std::strerror(errno));
    check(seccomp_export_bpf(context.get(), memory.raw()), "export");
    std::string program;
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(memory.raw(), buffer, sizeof buffer, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            throw ConfineFailure(std::string("seccomp: export: ") + std::strerror(errno));
        if (count == 0)
            return program;
        program.append(buffer, static_cast<std::size_t>(count));
        offset += count;
    }
}

void loadSeccompFilter(std::string_view program)
{
    if (program.empty() || program.size() % sizeof(sock_filter) != 0 ||
        program.size() / sizeof(sock_filter) > BPF_MAXINSNS)
        throw ConfineFailure("seccomp: the given filter is not a whole program");
    // The kernel copies the program; the pointer need not outlive the call.
    std::string copy(program);
    sock_fprog filter{static_cast<unsigned short>(copy.size() / sizeof(sock_filter)),
                      reinterpret_cast<sock_filter *>(copy.data())};
    if (::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0U, &filter) != 0)
        throw ConfineFailure(std::string("seccomp: load: ") + std::strerror(errno));
}

} // namespace velmorix::sandbox
