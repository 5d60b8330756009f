# SPDX-License-Identifier: GPL-3.0-or-later
"""A real SMTP server for the mail tests: aiosmtpd on a free loopback port.

Writes "PORT" to the --ready file once it listens, and one line per event
to the --events file: "connect", "helo NAME", "ehlo NAME", "starttls",
"sni NAME|none" (the name the client asked for in TLS),
"auth MECHANISM USER ok|refused", "quit", "lost", and for every
message a block "message" ... "end_message" of "mail_from A", "rcpt A",
"header NAME<TAB>VALUE" (in order), "body TEXT" and "weekday_ok 0|1", as
Python's email package reads the message. With --cert and --key it
speaks TLS: --mode starttls offers STARTTLS (--require-starttls: and
refuses mail without it), --mode tls speaks TLS from the first byte.
--auth USER:PASSWORD checks logins (--only-login offers AUTH LOGIN alone);
--plain-log FILE gets every byte received outside TLS. Values are escaped: backslash,
CR and LF as \\\\, \\r and \\n. Ends on SIGTERM, or when its parent is gone.
"""
import argparse
import asyncio
import datetime
import email
import os
import re
import signal
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult

MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]


def escape(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n")


class Recorder:
    def __init__(self, path, refuse_rcpt):
        self.out = open(path, "a", encoding="latin-1")
        self.refuse_rcpt = refuse_rcpt

    def write(self, *lines):
        for line in lines:
            self.out.write(line + "\n")
        self.out.flush()

    async def handle_HELO(self, server, session, envelope, hostname):
        session.host_name = hostname
        self.write("helo " + escape(hostname))
        return "250 " + server.hostname

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        self.write("ehlo " + escape(hostname))
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_rcpt:
            return "550 no such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_QUIT(self, server, session, envelope):
        self.write("quit")
        return "221 Bye"

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content
        msg = email.message_from_bytes(raw)
        lines = ["message", "mail_from " + escape(envelope.mail_from)]
        lines += ["rcpt " + escape(a) for a in envelope.rcpt_tos]
        lines += ["header %s\t%s" % (escape(k), escape(str(v))) for k, v in msg.items()]
        lines.append("body " + escape(msg.get_payload()))
        lines.append("weekday_ok %d" % weekday_ok(msg.get("Date", "")))
        lines.append("end_message")
        self.write(*lines)
        return "250 Message accepted for delivery"


def weekday_ok(date):
    m = re.match(r"(\w{3}), (\d{2}) (\w{3}) (\d{4}) ", date)
    if not m or m.group(3) not in MONTHS:
        return False
    day = datetime.date(int(m.group(4)), MONTHS.index(m.group(3)) + 1, int(m.group(2)))
    return day.strftime("%a") == m.group(1)


class Authenticator:
    def __init__(self, recorder, user, password):
        self.recorder, self.user, self.password = recorder, user.encode(), password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == self.user and auth_data.password == self.password
        self.recorder.write("auth %s %s %s" % (mechanism, escape(auth_data.login.decode("latin-1")),
                                               "ok" if ok else "refused"))
        return AuthResult(success=ok, handled=False)


class RecordingSMTP(SMTP):
    def __init__(self, recorder, plain_log=None, implicit_tls=False, **kw):
        super().__init__(recorder, **kw)
        self.recorder = recorder
        self.plain_log = plain_log
        self.implicit_tls = implicit_tls

    def data_received(self, data):
        if self.plain_log and not self.implicit_tls and self._tls_protocol is None:
            with open(self.plain_log, "ab") as f:
                f.write(data)
        super().data_received(data)

    async def smtp_STARTTLS(self, arg):
        self.recorder.write("starttls")
        await super().smtp_STARTTLS(arg)

    def connection_made(self, transport):
        if self._original_transport is None:  # not the start of TLS on the same connection
            self.recorder.write("connect")
        super().connection_made(transport)

    def connection_lost(self, error):
        self.recorder.write("lost")
        super().connection_lost(error)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--events", required=True)
    parser.add_argument("--ready", required=True)
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--refuse-rcpt", action="store_true")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--mode", choices=["plain", "starttls", "tls"], default="plain")
    parser.add_argument("--require-starttls", action="store_true")
    parser.add_argument("--auth")
    parser.add_argument("--only-login", action="store_true")
    parser.add_argument("--plain-log")
    args = parser.parse_args()
    recorder = Recorder(args.events, args.refuse_rcpt)
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        context.sni_callback = lambda sslobj, name, ctx: recorder.write("sni %s" % (name or "none"))
    kw = dict(hostname="qbx-sink", plain_log=args.plain_log, implicit_tls=args.mode == "tls")
    if args.mode == "starttls":
        kw.update(tls_context=context, require_starttls=args.require_starttls)
    if args.auth:
        user, password = args.auth.split(":", 1)
        kw.update(authenticator=Authenticator(recorder, user, password), auth_require_tls=args.mode == "starttls")
        if args.only_login:
            kw.update(auth_exclude_mechanism=["PLAIN"])
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: RecordingSMTP(recorder, **kw), args.host, 0,
                                      ssl=context if args.mode == "tls" else None)
    port = server.sockets[0].getsockname()[1]
    with open(args.ready + ".tmp", "w") as f:
        f.write("%d\n" % port)
    os.rename(args.ready + ".tmp", args.ready)
    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    parent = os.getppid()
    while not stop.is_set() and os.getppid() == parent:
        try:
            await asyncio.wait_for(stop.wait(), 1.0)
        except asyncio.TimeoutError:
            pass
    server.close()


if __name__ == "__main__":
    asyncio.run(main())
    sys.exit(0)
