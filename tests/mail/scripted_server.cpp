// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripted_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace mailtest {

// The address structure is zeroed, so the bind asks for port 0 and the system picks a free one,
// which getsockname then reads back. If any step fails the socket is closed and listenFd_ keeps
// its -1, so listening() is false, port() is 0 and no thread was started.
ScriptedServer::ScriptedServer(Script script, const char* address) : script_(std::move(script)) {
    const bool v6 = std::strchr(address, ':') != nullptr;
    int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage ss{};
    socklen_t len;
    if (v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        inet_pton(AF_INET6, address, &a->sin6_addr);
        len = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        inet_pton(AF_INET, address, &a->sin_addr);
        len = sizeof *a;
    }
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&ss), &len) != 0) {
        if (fd >= 0) close(fd);
        return;
    }
    port_ = ntohs(v6 ? reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port : reinterpret_cast<sockaddr_in*>(&ss)->sin_port);
    // Set before the acceptor starts, because AcceptLoop polls this descriptor at once.
    listenFd_ = fd;
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The order matters: once the acceptor is joined no new session can be added, then the sessions
// are joined, and the listening socket is closed last, when no thread polls it any more.
ScriptedServer::~ScriptedServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> sessions;
    {
        std::lock_guard<std::mutex> lock(mu_);
        // The threads are taken out under the lock but joined without it: each Serve locks mu_
        // before it returns, so joining with the lock held would deadlock.
        sessions.swap(sessions_);
    }
    for (std::thread& t : sessions) t.join();
    if (listenFd_ >= 0) close(listenFd_);
}

void ScriptedServer::AcceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The 50 ms limit lets the loop notice stop_ even when no client ever comes.
        if (poll(&p, 1, 50) <= 0) continue;
        int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Held until the session thread is stored, so "open N" is recorded before anything that
        // connection N can write itself.
        std::lock_guard<std::mutex> lock(mu_);
        int number = ++connections_;
        ++open_;
        events_.push_back("open " + std::to_string(number));
        timeline_.push_back("open " + std::to_string(number));
        sessions_.emplace_back([this, fd, number] { Serve(fd, number); });
    }
}

// The most specific answer wins: with only "RCPT#2" scripted, the first RCPT gets the default 250
// and the second the scripted reply.
Reply ScriptedServer::ReplyFor(const std::string& verb, int occurrence) const {
    auto nth = script_.replies.find(verb + "#" + std::to_string(occurrence));
    if (nth != script_.replies.end()) return nth->second;
    auto any = script_.replies.find(verb);
    if (any != script_.replies.end()) return any->second;
    if (verb == "DATA") return Reply{"354 end with <CRLF>.<CRLF>\r\n"};
    if (verb == "QUIT") return Reply{"221 bye\r\n", true};
    return Reply{"250 ok\r\n"};
}

void ScriptedServer::Send(int fd, const Reply& r, bool* hungUp, int number, const std::string& what) {
    if (r.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.delayMs));
    {
        // Recorded before the bytes leave, so nothing the client does in response can appear ahead
        // of the reply that caused it. The delay above runs without the lock and holds up no other
        // connection.
        std::lock_guard<std::mutex> lock(mu_);
        timeline_.push_back(std::to_string(number) + " replied " + what);
    }
    if (r.hangUp) {
        // Held back and sent with the FIN in one segment: the client sees
        // the reply and the end of the connection together.
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
    }
    // MSG_NOSIGNAL turns a write to a client that has gone into an error instead of a SIGPIPE that
    // would end the test program.
    if (!r.text.empty()) send(fd, r.text.data(), r.text.size(), MSG_NOSIGNAL);
    if (r.hangUp) {
        // Only the sending side is shut, so Serve can go on recording what the client sends and
        // see how it closes.
        shutdown(fd, SHUT_WR);
        *hungUp = true;
    }
}

// TCP may split or join lines at will, so received bytes collect in `pending`, and the inner loop
// takes out whole lines or a whole message until only an incomplete piece is left for the next
// read.
void ScriptedServer::Serve(int fd, int number) {
    bool hungUp = false;
    Send(fd, script_.greeting, &hungUp, number, "greeting");
    std::string pending;
    bool inData = false;
    std::map<std::string, int> seen;
    const char* end = "stopped ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!stop_) {
        if (std::chrono::steady_clock::now() > deadline) {
            end = "timed out ";
            break;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[4096];
        ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0) {
            end = "closed ";  // the client has ended the connection
            break;
        }
        pending.append(buf, static_cast<size_t>(n));
        for (;;) {
            if (inData) {
                // For "Hi\r\n.\r\nQUIT\r\n" the mark is at 2, so 7 bytes become the message and
                // "QUIT\r\n" stays to be read as a command.
                size_t mark = pending.find("\r\n.\r\n");
                if (mark == std::string::npos) break;
                {
                    std::lock_guard<std::mutex> lock(mu_);
                    message_ = pending.substr(0, mark + 5);
                }
                pending.erase(0, mark + 5);
                inData = false;
                if (!hungUp) Send(fd, ReplyFor(".", ++seen["."]), &hungUp, number, ".");
                continue;
            }
            size_t lf = pending.find('\n');
            if (lf == std::string::npos) break;
            std::string line = pending.substr(0, lf + 1);
            pending.erase(0, lf + 1);
            // Drops two characters for CR LF and one for a bare LF: "QUIT\r\n" and "QUIT\n" both
            // give "QUIT".
            std::string bare = line.substr(0, line.size() - (line.size() >= 2 && line[line.size() - 2] == '\r' ? 2 : 1));
            std::string verb = bare.substr(0, bare.find(' '));
            for (char& c : verb) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
            {
                std::lock_guard<std::mutex> lock(mu_);
                commands_.push_back(bare);
                timeline_.push_back(std::to_string(number) + " " + verb);
            }
            // After a hang-up, commands are still recorded but no longer answered.
            if (hungUp) continue;
            Reply r = ReplyFor(verb, ++seen[verb]);
            Send(fd, r, &hungUp, number, verb);
            // A refused DATA leaves the session in command mode, so the QUIT that follows a 451 is
            // recorded as a command, not swallowed as message text.
            if (verb == "DATA" && !hungUp && r.text.rfind("354", 0) == 0) inData = true;
        }
    }
    close(fd);
    std::lock_guard<std::mutex> lock(mu_);
    // The count and the closing event change under one lock, so whoever WaitAllClosed releases
    // also finds the event in Events().
    --open_;
    events_.push_back(end + std::to_string(number));
    changed_.notify_all();
}

std::vector<std::string> ScriptedServer::Commands() {
    std::lock_guard<std::mutex> lock(mu_);
    return commands_;
}

std::string ScriptedServer::Message() {
    std::lock_guard<std::mutex> lock(mu_);
    return message_;
}

std::vector<std::string> ScriptedServer::Timeline() {
    std::lock_guard<std::mutex> lock(mu_);
    return timeline_;
}

std::vector<std::string> ScriptedServer::Events() {
    std::lock_guard<std::mutex> lock(mu_);
    return events_;
}

int ScriptedServer::Connections() {
    std::lock_guard<std::mutex> lock(mu_);
    return connections_;
}

bool ScriptedServer::WaitAllClosed(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mu_);
    // Returns the state of the predicate: false if a connection is still open at the timeout, and
    // true at once if none has been accepted yet.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return open_ == 0; });
}

}  // namespace mailtest
