// SPDX-License-Identifier: GPL-3.0-or-later
// An SMTP server of the tests' own on a free loopback port, answering each
// command as its script says, and recording what the client sent and how
// the connection ended. Every connection is served on its own thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mailtest {

struct Reply {
    std::string text;          // sent as is (CR LF included); empty: no answer at all
    bool hangUp = false;       // then close our side, the FIN riding with the reply
    int delayMs = 0;           // wait this long before answering
};

struct Script {
    Reply greeting{"220 scripted.test ready\r\n"};
    // Answers by command ("HELO", "MAIL", "RCPT", "DATA", "." for the end of
    // the message, "QUIT"); "RCPT#2" is the second RCPT of a connection.
    // Missing: 250 (DATA: 354; QUIT: 221 and hang up).
    std::map<std::string, Reply> replies;
};

class ScriptedServer {
public:
    explicit ScriptedServer(Script script, const char* address = "127.0.0.1");
    ~ScriptedServer();
    int port() const { return port_; }
    bool listening() const { return listenFd_ >= 0; }

    // Commands received, over all connections, each without its CR LF.
    std::vector<std::string> Commands();
    // The bytes between the DATA reply and the end mark, end mark included.
    std::string Message();
    // "open N", then "closed N" when the client ended connection N (or
    // "timed out N", "stopped N"), in order.
    std::vector<std::string> Events();
    // "open N", each command as "N VERB" and each reply as "N replied VERB"
    // (written just before the reply is sent; "." is the end of the data),
    // in the order they happened. The end of a connection is not in it: the
    // server learns of it only some time after the client has closed, when
    // the next connection may already have come; nor is a command's place
    // against another connection's fixed, since each connection is read by
    // a thread of its own.
    std::vector<std::string> Timeline();
    // Waits (bounded) until no connection is open any more.
    bool WaitAllClosed(int timeoutMs);
    int Connections();

private:
    void AcceptLoop();
    void Serve(int fd, int number);
    Reply ReplyFor(const std::string& verb, int occurrence) const;
    // Written into the timeline as connection `number`'s reply to `what`.
    void Send(int fd, const Reply& r, bool* hungUp, int number, const std::string& what);

    Script script_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mu_;
    std::condition_variable changed_;
    std::vector<std::thread> sessions_;
    std::vector<std::string> commands_;
    std::vector<std::string> events_;
    std::vector<std::string> timeline_;
    std::string message_;
    int connections_ = 0, open_ = 0;
};

}  // namespace mailtest
