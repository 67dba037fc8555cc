#include "SilentSessionServices.h"

#include <cerrno>
#include <cstddef>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr auto Patience = std::chrono::seconds(5);

// A local socket by name: a path, or with a leading '@' a name in the abstract namespace.
struct LocalSocket {
    std::string name;
};

// Connects to the first of `sockets` that takes a connection; -1 when none does.
int ConnectToFirst(const std::vector<LocalSocket> &sockets) {
    for (const LocalSocket &socket : sockets) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (socket.name.empty() || socket.name.size() >= sizeof address.sun_path) continue;
        std::memcpy(address.sun_path, socket.name.data(), socket.name.size());
        if (socket.name[0] == '@') address.sun_path[0] = '\0';
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + socket.name.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) return -1;
        if (connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0) return fd;
        close(fd);
    }
    return -1;
}

// Whether the service on `fd` says anything, or hangs up, within Patience of `greeting`. A
// connection it has not yet accepted counts as silence too.
bool Answers(int fd, const std::string &greeting) {
    if (!greeting.empty() && send(fd, greeting.data(), greeting.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN) return true;
    pollfd reply{fd, POLLIN, 0};
    const auto giveUp = std::chrono::steady_clock::now() + Patience;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        const int ready = poll(&reply, 1, static_cast<int>(left.count()));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return true;  // nothing to tell
    }
}

// The session manager's local addresses (SESSION_MANAGER: "local/host:/path,unix/host:@name,...").
// Each address without '@' is tried in the abstract namespace first, as the toolkit's transport
// does. Addresses over TCP are the toolkit's own to try.
std::vector<LocalSocket> SessionManagerSockets(const std::string &ids) {
    std::vector<LocalSocket> sockets;
    for (std::size_t begin = 0; begin <= ids.size();) {
        std::size_t end = ids.find(',', begin);
        if (end == std::string::npos) end = ids.size();
        const std::string id = ids.substr(begin, end - begin);
        begin = end + 1;
        const std::size_t slash = id.find('/');
        const std::string transport = id.substr(0, slash);
        const std::size_t colon = id.find(':', slash == std::string::npos ? 0 : slash);
        if ((transport != "local" && transport != "unix") || colon == std::string::npos) continue;
        const std::string address = id.substr(colon + 1);
        if (address.empty() || address[0] != '@') sockets.push_back({'@' + address});
        sockets.push_back({address});
    }
    return sockets;
}

std::string Unescaped(const std::string &value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            text += static_cast<char>(std::strtol(value.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            text += value[i];
        }
    }
    return text;
}

// The session bus's local addresses ("unix:path=/path;unix:abstract=name,guid=..."), or where
// none is named, the one the bus library looks for then. Other transports are the library's own.
std::vector<LocalSocket> SessionBusSockets(const char *addresses) {
    std::vector<LocalSocket> sockets;
    if (!addresses) {
        if (const char *runtime = std::getenv("XDG_RUNTIME_DIR")) sockets.push_back({std::string(runtime) + "/bus"});
        return sockets;
    }
    const std::string all = addresses;
    for (std::size_t begin = 0; begin <= all.size();) {
        std::size_t end = all.find(';', begin);
        if (end == std::string::npos) end = all.size();
        const std::string address = all.substr(begin, end - begin);
        begin = end + 1;
        if (address.rfind("unix:", 0) != 0) continue;
        std::string keys = ",";
        keys.append(address, 5).append(",");
        for (const auto &[key, prefix] : {std::pair<std::string, std::string>{",path=", ""}, {",abstract=", "@"}}) {
            const std::size_t at = keys.find(key);
            if (at == std::string::npos) continue;
            const std::size_t from = at + key.size();
            sockets.push_back({prefix + Unescaped(keys.substr(from, keys.find(',', from) - from))});
        }
    }
    return sockets;
}

void Tell(const char *program, const std::string &what) {
    const std::string name = program;
    std::fprintf(stderr, "%s: %s\n", name.substr(name.find_last_of('/') + 1).c_str(), what.c_str());
}

}  // namespace

void LeaveOutSilentSessionServices(const char *program) {
    const std::string seconds = std::to_string(Patience.count());
    if (const char *ids = std::getenv("SESSION_MANAGER")) {
        const int fd = ConnectToFirst(SessionManagerSockets(ids));
        // A manager greets each client it takes with its byte order, unasked.
        if (fd >= 0 && !Answers(fd, "")) {
            Tell(program, "the session manager at " + std::string(ids) + " does not answer within " + seconds +
                              " s: going on without session management");
            unsetenv("SESSION_MANAGER");
        }
        if (fd >= 0) close(fd);
    }
    const char *bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const int fd = ConnectToFirst(SessionBusSockets(bus));
    // A bus answers the first step of authentication, a bare AUTH, with the mechanisms it takes.
    if (fd >= 0 && !Answers(fd, std::string(1, '\0') + "AUTH\r\n")) {
        Tell(program, "the session bus at " + std::string(bus ? bus : "$XDG_RUNTIME_DIR/bus") + " does not answer within " +
                          seconds + " s: going on without it, and without accessibility");
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);  // no such transport: the library gives up at once
    }
    if (fd >= 0) close(fd);
}
