# FTP servers that answer as the ones people rent do, for the upload tests. Binds 127.0.0.1 only
# and ends by itself after a while. Usage: ftp_servers.py KIND PORT ROOT PASSWORD
#   plain       pyftpdlib as it is
#   norename    refuses RNTO onto an existing file with 550 (Windows rules, "replace" off)
#   reply250    confirms a stored file with 250 instead of 226
#   nodot       refuses names beginning with a dot
#   cutdata     closes the data connection after 20,000 bytes and still answers 226
#   nosize      offers no SIZE; the listing shows the sizes
#   nooverwrite refuses to store or rename onto an existing name (proftpd "AllowOverwrite off")
#   norenaming  refuses every rename at its first step, RNFR (pure-ftpd -G)
#   diskfull    keeps the first 100 bytes of each store and answers 552 (a full disk)
#   quota       takes stores of up to 20,000 bytes; of a larger one it keeps that much and
#               answers 552 (a quota per file)
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, proto_cmds
from pyftpdlib.servers import FTPServer

kind, port, root, password = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
CUT_AT = 20000


class NoRenameOver(FTPHandler):
    def ftp_RNTO(self, path):
        if self._rnfr and os.path.exists(path):
            self._rnfr = None
            self.respond("550 Cannot create a file when that file already exists.")
            return
        return FTPHandler.ftp_RNTO(self, path)


class NoOverwrite(FTPHandler):
    def ftp_STOR(self, file, mode="w"):
        if os.path.exists(file):
            self.respond("550 %s: Overwrite permission denied" % os.path.basename(file))
            return None
        return FTPHandler.ftp_STOR(self, file, mode)

    def ftp_RNTO(self, path):
        if self._rnfr and os.path.exists(path):
            self._rnfr = None
            self.respond("550 %s: Overwrite permission denied" % os.path.basename(path))
            return None
        return FTPHandler.ftp_RNTO(self, path)


class NoRenaming(FTPHandler):
    def ftp_RNFR(self, path):
        self.respond("550 Rename/move failure")


class PartialStore(DTPHandler):
    """Keeps only the first `kept` bytes of each store; `past_kept` says what happens then."""
    kept = 0

    def handle_read(self):
        try:
            chunk = self.recv(self.ac_in_buffer_size)
        except Exception:
            return self.handle_error()
        if not chunk:
            self.transfer_finished = True
            return
        room = self.kept - self.tot_bytes_received
        self.tot_bytes_received += len(chunk)
        if room > 0:
            self.file_obj.write(chunk[:room])
        self.past_kept()

    handle_read_event = handle_read

    def past_kept(self):
        pass


class DiskFull(PartialStore):
    kept = 100    # bytes written of each store
    allowed = 0   # a larger store is answered 552

    def close(self):
        if (self.receive and self._resp and self._resp[0].startswith("226")
                and self.tot_bytes_received > self.allowed):
            self._resp = ("552 Disk quota exceeded.", self._resp[1])
        DTPHandler.close(self)


class Store250(DTPHandler):
    def close(self):
        if self.receive and self._resp and self._resp[0].startswith("226"):
            self._resp = ("250 File stored.", self._resp[1])
        DTPHandler.close(self)


class NoDot(FTPHandler):
    def _dotted(self, path):
        if os.path.basename(path.rstrip("/")).startswith("."):
            self.respond("553 File name not allowed.")
            return True
        return False

    def ftp_STOR(self, file, mode="w"):
        return None if self._dotted(file) else FTPHandler.ftp_STOR(self, file, mode)

    def ftp_RNFR(self, path):
        return None if self._dotted(path) else FTPHandler.ftp_RNFR(self, path)

    def ftp_RNTO(self, path):
        return None if self._dotted(path) else FTPHandler.ftp_RNTO(self, path)


class CutData(PartialStore):
    kept = CUT_AT

    def past_kept(self):
        if self.tot_bytes_received >= CUT_AT:
            self.handle_close()  # answers 226 as for a whole file


handler = FTPHandler
if kind == "norename":
    handler = NoRenameOver
elif kind == "nodot":
    handler = NoDot
elif kind == "reply250":
    handler = type("Reply250", (FTPHandler,), {"dtp_handler": Store250})
elif kind == "cutdata":
    handler = type("Cut", (FTPHandler,), {"dtp_handler": CutData})
elif kind == "nosize":
    cmds = dict(proto_cmds)
    del cmds["SIZE"]
    handler = type("NoSize", (FTPHandler,), {"proto_cmds": cmds})
elif kind == "nooverwrite":
    handler = NoOverwrite
elif kind == "norenaming":
    handler = NoRenaming
elif kind == "diskfull":
    handler = type("Full", (FTPHandler,), {"dtp_handler": DiskFull})
elif kind == "quota":
    quota = type("Quota", (DiskFull,), {"kept": CUT_AT, "allowed": CUT_AT})
    handler = type("Quota", (FTPHandler,), {"dtp_handler": quota})
elif kind != "plain":
    sys.exit("unknown kind " + kind)

logging.basicConfig(level=logging.WARNING)
authorizer = DummyAuthorizer()
authorizer.add_user("camuser", password, root, perm="elradfmw")
handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", port), handler)
threading.Timer(120, server.close_all).start()
server.serve_forever()
