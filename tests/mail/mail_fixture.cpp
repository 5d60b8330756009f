// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail_fixture.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "common/settings.h"
#include "mail/mainmail.h"
#include "mail/settings_store.h"
#include "plat/thread.h"
#include "support/msgbox_recorder.h"
#include "ui/frame.h"

namespace fs = std::filesystem;

namespace mailtest {
namespace {

// Runs a Python SMTP server as a child process for the mail tests, sends mails through the
// program's own mail thread, and looks at the process through /proc. The server reports only
// through files: the constructor polls one for the port, and Events, Messages and PlainBytes read
// the others afresh on each call, so they show what has been written so far. A file that cannot be
// opened reads as empty text, which the polling takes as "not yet". QBX_TEST_DIR must be set,
// since the server's files and the certificates are put under it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A final newline adds no empty entry, and a last line still without one is returned as it stands.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

namespace {

// Lets the two-argument constructor delegate to the one taking options; whatever is not set here
// keeps its default, so plain mode without logins.
SinkOptions plain_sink(const char* host, bool refuseRcpt) {
    SinkOptions o;
    o.host = host;
    o.refuseRcpt = refuseRcpt;
    return o;
}

}  // namespace

SmtpSink::SmtpSink(const char* host, bool refuseRcpt) : SmtpSink(plain_sink(host, refuseRcpt)) {}

SmtpSink::SmtpSink(const SinkOptions& o) {
    // Numbers the sinks of this process, so that the second writes to sink-2.events and never
    // mixes with the first.
    static int counter = 0;
    const fs::path dir = std::getenv("QBX_TEST_DIR");
    const std::string base = (dir / ("sink-" + std::to_string(++counter))).string();
    events_ = base + ".events";
    plainLog_ = base + ".plain";
    const std::string ready = base + ".ready";
    std::vector<std::string> args = {std::string(MAIL_TEST_SOURCE_DIR) + "/smtp_sink.py", "--events", events_,
                                     "--ready", ready, "--host", o.host, "--mode", o.mode, "--plain-log", plainLog_};
    if (o.refuseRcpt) args.push_back("--refuse-rcpt");
    if (!o.certificate.empty()) {
        // Done before the server starts, as it needs the files; it also points SSL_CERT_FILE of
        // this process at the test CA.
        const std::string certs = MakeTestCertificates();
        args.insert(args.end(), {"--cert", certs + "/" + o.certificate + ".pem", "--key", certs + "/" + o.certificate + ".key"});
    }
    if (o.requireStartTls) args.push_back("--require-starttls");
    if (!o.auth.empty()) args.insert(args.end(), {"--auth", o.auth});
    if (o.onlyLogin) args.push_back("--only-login");
    // Creates the file, or empties one left under the same name, so that old events are not read
    // as new.
    std::ofstream(events_).close();
    process_ = plat::SpawnProcess("/usr/bin/python3", args);
    // The port stays 0 here, as it does after a timeout or an early end of the server, and
    // started() then returns false.
    if (process_ == nullptr) return;
    // Python and aiosmtpd take a moment to start on a loaded machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && !plat::ProcessEnded(process_)) {
        std::string text = ReadFile(ready);
        // Empty means that the file is not there yet or has been created but not filled; once
        // filled, it holds the port as decimal text.
        if (!text.empty()) {
            port_ = std::atoi(text.c_str());
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The process is killed first, so the wait is normally short and ten seconds is only its bound.
// The handle is closed last because both calls before it need it.
SmtpSink::~SmtpSink() {
    if (process_ == nullptr) return;
    plat::KillProcess(process_);
    plat::WaitForProcess(process_, 10000);
    plat::CloseProcess(process_);
}

std::vector<std::string> SmtpSink::Events() const { return Lines(ReadFile(events_)); }

std::string SmtpSink::PlainBytes() const { return ReadFile(plainLog_); }

std::string MakeTestCertificates() {
    // The static runs the script on the first call only. A failure is kept too: later calls return
    // the same empty string without trying again.
    static const std::string dir = [] {
        const std::string d = (fs::path(std::getenv("QBX_TEST_DIR")) / "certs").string();
        fs::create_directories(d);
        const std::string command = std::string(MAIL_TEST_SOURCE_DIR) + "/make_test_certs.sh '" + d + "'";
        if (std::system(command.c_str()) != 0) return std::string();
        // Set only after the script succeeded, replacing any value already in the environment.
        setenv("SSL_CERT_FILE", (d + "/ca.pem").c_str(), 1);
        return d;
    }();
    return dir;
}

// Rebuilds the messages from the event lines: "message" opens a new one and the lines after it
// fill the latest. Lines before the first message, and kinds not listed here such as "quit", are
// passed over.
std::vector<SinkMessage> SmtpSink::Messages() const {
    std::vector<SinkMessage> out;
    for (const std::string& line : Events()) {
        auto value = [&](const char* key) { return Unescape(line.substr(std::strlen(key) + 1)); };
        if (line == "message") out.emplace_back();
        else if (out.empty()) continue;
        else if (line.rfind("mail_from ", 0) == 0) out.back().mailFrom = value("mail_from");
        else if (line.rfind("rcpt ", 0) == 0) out.back().rcpts.push_back(value("rcpt"));
        else if (line.rfind("body ", 0) == 0) out.back().body = value("body");
        else if (line.rfind("weekday_ok ", 0) == 0) out.back().weekdayOk = line == "weekday_ok 1";
        else if (line.rfind("header ", 0) == 0) {
            std::string rest = line.substr(7);
            // Split at the first tab, before unescaping, so later tabs stay in the value.
            size_t tab = rest.find('\t');
            out.back().headers.emplace_back(Unescape(rest.substr(0, tab)), Unescape(rest.substr(tab + 1)));
        }
    }
    return out;
}

// Looks before it checks the time, so even a timeout of 0 reads the events once. The whole line
// has to match, not just its start.
bool SmtpSink::WaitForEvent(const std::string& line, int timeoutMs) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (const std::string& e : Events())
            if (e == line) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

MailOutcome SendMail(const MailRequest& request) {
    MailOutcome out;
    // The thread gets its own heap copy, so the caller's request may go away; nothing here deletes
    // that copy.
    plat::Thread* t = start_mail_thread(new MailRequest(request));
    if (t == nullptr) return out;
    // Generous: a loaded two-core machine; every step inside has its own bound.
    if (plat::WaitForThread(t, 180000) == plat::WaitResult::Signaled) {
        uint32_t code = 1;
        plat::GetThreadExitCode(t, &code);
        // The exit code is unsigned, so 0xFFFFFFFF becomes -1 here.
        out.result = static_cast<int32_t>(code);
    }
    plat::CloseThread(t);
    out.boxes = qbxtest::TakeMessageBoxes();
    return out;
}

MailRequest Request(const std::string& to, const std::string& cc, const std::string& sub, const std::string& text) {
    MailRequest r;
    r.owner = hGlobalWnd;
    r.to.text = to;
    r.cc.text = cc;
    r.sub.text = sub;
    r.sendtext = text;
    return r;
}

// CreateRegEntry takes no arguments, so the globals must be filled before it is called. A value
// longer than its buffer is cut to fit, terminator included.
void StoreSettings(const std::string& server, const std::string& sender, int security, const std::string& user) {
    std::snprintf(SMTPHost, sizeof SMTPHost, "%s", server.c_str());
    std::snprintf(Sender, sizeof Sender, "%s", sender.c_str());
    SMTPSecurity = security;
    std::snprintf(SMTPUser, sizeof SMTPUser, "%s", user.c_str());
    CreateRegEntry();
}

bool GensockLoaded() { return ReadFile("/proc/self/maps").find("libgensock") != std::string::npos; }

// The count includes the descriptor that the listing itself opens. Compare two calls, where it
// cancels out, rather than rely on a single number.
int OpenFdCount() {
    int n = 0;
    for (auto it = fs::directory_iterator("/proc/self/fd"); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

// Turns a backslash with r or n into CR or LF, and a backslash with another character into that
// character, so two backslashes give one. A lone backslash at the very end is kept.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        out += c == 'r' ? '\r' : c == 'n' ? '\n' : c;
    }
    return out;
}

std::string Describe(const plat::MessageBoxRequest& box) {
    // Indexed by the icon's numeric value, so the order must match the enum: value 1 gives "text |
    // caption | stop".
    const char* icons[] = {"none", "stop", "exclamation", "information", "question"};
    return box.text + " | " + box.caption + " | " + icons[static_cast<int>(box.icon)];
}

}  // namespace mailtest
