# Debian's aiosmtpd, as it comes, as a second real server for the mailer's
# tests: STARTTLS required, AUTH LOGIN checked against the configured user and
# password, on 127.0.0.1 on a free port. Usage: /usr/bin/python3 aiosmtpd_peer.py
# <config.json>. Writes what peer.js writes: the port, a JSON line per event,
# and the last message as it arrived.
import asyncio
import json
import os
import signal
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

config = json.load(open(sys.argv[1], encoding="utf-8"))
transcript = open(config["transcript"], "a", encoding="utf-8")


def record(event):
    transcript.write(json.dumps(event, separators=(",", ":")) + "\n")
    transcript.flush()


def check_login(server, session, envelope, mechanism, auth_data):
    if not isinstance(auth_data, LoginPassword):
        return AuthResult(success=False, handled=False)
    user = auth_data.login.decode("latin1")
    password = auth_data.password.decode("latin1")
    record({"event": "auth", "method": mechanism, "username": user, "password": password,
            "secure": session.ssl is not None, "helo": session.host_name,
            "opening": "EHLO" if session.extended_smtp else "HELO"})
    # handled=False: the server itself answers a refusal with its 535.
    return AuthResult(success=user == config["user"] and password == config["pass"], handled=False)


class Handler:
    async def handle_DATA(self, server, session, envelope):
        record({"event": "mail", "from": envelope.mail_from, "secure": session.ssl is not None})
        for to in envelope.rcpt_tos:
            record({"event": "rcpt", "to": to})
        data = envelope.original_content
        with open(config["messageFile"] + ".tmp", "wb") as f:
            f.write(data)
        os.replace(config["messageFile"] + ".tmp", config["messageFile"])
        record({"event": "data", "data": data.decode("latin1")})
        return "250 OK"


def main():
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(config["cert"], config["key"])
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def session():
        return SMTP(Handler(), hostname="aiosmtpd-peer", tls_context=context, require_starttls=True,
                    auth_required=True, auth_require_tls=True, authenticator=check_login, loop=loop)

    server = loop.run_until_complete(loop.create_server(session, host="127.0.0.1", port=0))
    with open(config["portFile"] + ".tmp", "w") as f:
        f.write(str(server.sockets[0].getsockname()[1]))
    os.replace(config["portFile"] + ".tmp", config["portFile"])
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    loop.run_forever()


main()
