#!/usr/bin/python3
"""SMTP server with implicit TLS (TLS from the first byte) and AUTH, for tests.

Every accepted message is written to OUTDIR as NNNN.eml (the raw data as received) and
NNNN.json (the envelope: sender and recipients). Recipients in the domain "elutasit.invalid"
are refused, like a server refuses an unknown mailbox.

usage: smtp_tls_server.py --port P --cert CERT --key KEY --user U --password PW --outdir DIR
"""
import argparse
import json
import os
import signal
import ssl
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Authenticator:
    def __init__(self, user, password):
        self.user = user.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and auth_data.login == self.user \
                and auth_data.password == self.password:
            return AuthResult(success=True, auth_data=auth_data)
        # handled=False lets the server send its own 535 reply; anything else leaves the client waiting.
        return AuthResult(success=False, handled=False)


class SavingHandler:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0
        self.lock = threading.Lock()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().endswith("@elutasit.invalid"):
            return "550 5.1.1 <%s>: Recipient address rejected: unknown user" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            base = os.path.join(self.outdir, "%04d" % self.count)
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w", encoding="utf-8") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "login": session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else None},
                      f)
        os.replace(base + ".eml.part", base + ".eml")  # a reader never sees half a message
        return "250 Message accepted for delivery"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--outdir", required=True)
    a = p.parse_args()

    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(a.cert, a.key)
    controller = Controller(SavingHandler(a.outdir), hostname="127.0.0.1", port=a.port, ssl_context=ctx,
                            authenticator=Authenticator(a.user, a.password), auth_required=True,
                            auth_require_tls=False, decode_data=False)
    controller.start()
    print("listening on %d" % a.port, flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    try:
        stop.wait()
    except KeyboardInterrupt:
        pass
    controller.stop()


if __name__ == "__main__":
    main()
