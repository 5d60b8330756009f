// SPDX-License-Identifier: GPL-3.0-or-later
#include "cups_reply.h"

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "plat/print.h"

namespace plat::qt {
namespace {

thread_local std::string t_lastPrintError;

// A text attribute of one value, at most `limit` bytes of it.
std::string text_of(ipp_t* reply, const char* name, size_t limit = 512) {
    ipp_attribute_t* a = ippFindAttribute(reply, name, IPP_TAG_ZERO);
    if (a == nullptr || ippGetCount(a) != 1) return {};
    const ipp_tag_t tag = ippGetValueTag(a);
    if (tag != IPP_TAG_TEXT && tag != IPP_TAG_TEXTLANG && tag != IPP_TAG_NAME && tag != IPP_TAG_NAMELANG) return {};
    const char* s = ippGetString(a, 0, nullptr);
    if (s == nullptr) return {};
    return std::string(s, strnlen(s, limit));
}

// A boolean attribute of one value; `absent` when it is missing or of another type.
bool boolean_of(ipp_t* reply, const char* name, bool absent) {
    ipp_attribute_t* a = ippFindAttribute(reply, name, IPP_TAG_ZERO);
    if (a == nullptr || ippGetCount(a) != 1 || ippGetValueTag(a) != IPP_TAG_BOOLEAN) return absent;
    return ippGetBoolean(a, 0) != 0;
}

}  // namespace

http_t* ConnectToPrintSystem() {
    // The print system named now (CUPS_SERVER, client.conf), not the one
    // this thread happened to ask first.
    cupsSetServer(nullptr);
    errno = 0;
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    if (http == nullptr) {
        SetLastPrintError(std::string("the print system does not answer (") + cupsServer() +
                          "): " + std::strerror(errno != 0 ? errno : ECONNREFUSED));
        return nullptr;
    }
    // A scheduler that stops answering mid-way gives up the call after this long.
    httpSetTimeout(http, 30.0, nullptr, nullptr);
    return http;
}

QueueState AskQueue(http_t* http, const std::string& queue) {
    QueueState state;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", queue.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    static const char* const wanted[] = {"printer-is-accepting-jobs", "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, wanted);
    ipp_t* reply = cupsDoRequest(http, request, "/");  // takes the request over
    if (reply == nullptr || ippGetStatusCode(reply) > IPP_STATUS_OK_CONFLICTING) {
        state.message = LastCupsErrorText();
    } else {
        state.known = true;
        state.accepting = boolean_of(reply, "printer-is-accepting-jobs", false);
        state.message = text_of(reply, "printer-state-message");
    }
    ippDelete(reply);
    return state;
}

std::string LastCupsErrorText() {
    const char* s = cupsLastErrorString();
    std::string text = s != nullptr ? std::string(s, strnlen(s, 512)) : std::string();
    return text.empty() ? ippErrorString(cupsLastError()) : text;
}

void SetLastPrintError(const std::string& why) { t_lastPrintError = why; }

}  // namespace plat::qt

namespace plat {
std::string LastPrintError() { return qt::t_lastPrintError; }
}  // namespace plat
