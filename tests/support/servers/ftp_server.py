#!/usr/bin/python3
"""An FTP server on loopback for the tests (pyftpdlib). Usage:
ftp_server.py ROOT USER PASSWORD [--tls CERT KEY] [--tls-required] [--drop-after BYTES]
                                 [--readonly SUBFOLDER] [--throttle BYTES_PER_SECOND]
The user's home is ROOT. --tls offers explicit TLS (AUTH TLS); --tls-required refuses a
login without it. --drop-after closes the session once a STOR has received that many bytes.
--readonly makes a subfolder refuse uploads. --throttle takes uploads at that speed. Every command goes to ROOT/../ftp-commands.log.
Prints its port."""
import logging
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password = sys.argv[1:4]
args = sys.argv[4:]
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
handler = FTPHandler
if "--tls" in args:
    from pyftpdlib.handlers import TLS_FTPHandler
    i = args.index("--tls")
    from OpenSSL import SSL
    handler = TLS_FTPHandler
    context = SSL.Context(SSL.SSLv23_METHOD)
    context.set_options(SSL.OP_NO_SSLv2 | SSL.OP_NO_SSLv3)
    context.use_certificate_chain_file(args[i + 1])
    context.use_privatekey_file(args[i + 2])
    # Clients resume the control connection's session on the data connection.
    context.set_session_id(b"folio-test")
    handler.ssl_context = context

    class HandshakingDTP(handler.dtp_handler):
        # A client opens the data connection and starts TLS on it before it sends STOR; the
        # stock handler would close such a channel as idle in the middle of the handshake.
        def readable(self):
            if self._ssl_requested and not self._ssl_established:
                return True
            return super().readable()

    handler.dtp_handler = HandshakingDTP
    if "--tls-required" in args:
        handler.tls_control_required = True
        handler.tls_data_required = True
if "--readonly" in args:
    sub = os.path.join(root, args[args.index("--readonly") + 1])
    authorizer.override_perm(user, sub, perm="elr", recursive=True)
if "--drop-after" in args:
    limit = int(args[args.index("--drop-after") + 1])

    class DroppingDTP(DTPHandler):
        def handle_read(self):
            DTPHandler.handle_read(self)
            if self.receive and self.tot_bytes_received >= limit:
                self.cmd_channel.close()

        handle_read_event = handle_read

    handler.dtp_handler = DroppingDTP
if "--throttle" in args:
    from pyftpdlib.handlers import ThrottledDTPHandler

    class Throttled(ThrottledDTPHandler, handler.dtp_handler):
        pass

    Throttled.read_limit = int(args[args.index("--throttle") + 1])
    handler.dtp_handler = Throttled
handler.authorizer = authorizer
handler.permit_foreign_addresses = False
logging.basicConfig(filename=os.path.join(os.path.dirname(os.path.abspath(root)), "ftp-commands.log"),
                    level=logging.DEBUG, format="%(message)s")
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
