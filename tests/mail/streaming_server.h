// SPDX-License-Identifier: GPL-3.0-or-later
// A hostile server on a free IPv4 loopback port: it accepts one connection
// and sends `prefix`, then `payload` again and again without a pause,
// reading nothing, until the client goes or the server is destroyed. With
// both empty it is silent.
#pragma once
#include <atomic>
#include <string>
#include <thread>

namespace mailtest {

class StreamingServer {
public:
    StreamingServer(std::string prefix, std::string payload);
    ~StreamingServer();
    int port() const { return port_; }

private:
    void Stream();
    std::string prefix_, payload_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace mailtest
