"""A loopback FTP server for the FTP tests (Debian's python3-pyftpdlib).

Usage: ftp_server.py FOLDER
Serves FOLDER/root on 127.0.0.1 on a free port and writes the port into
FOLDER/port once it listens. Users: "backup" (password "s3cret!") may read
and write; "reader" (password "look") may only read, so a store gets 550.
"""
import os
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    folder = os.path.abspath(sys.argv[1])
    root = os.path.join(folder, "root")
    os.makedirs(root, exist_ok=True)
    authorizer = DummyAuthorizer()
    authorizer.add_user("backup", "s3cret!", root, perm="elradfmwMT")
    authorizer.add_user("reader", "look", root, perm="elr")
    handler = FTPHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    tmp = os.path.join(folder, "port.tmp")
    with open(tmp, "w") as f:
        f.write(str(port))
    os.replace(tmp, os.path.join(folder, "port"))
    server.serve_forever()


if __name__ == "__main__":
    main()
