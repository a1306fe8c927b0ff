#!/usr/bin/env python3
"""Stand-in for the producer agent's sidecar.

The real agent is a separate program that is installed over this file. This
stand-in marks the project root (the program looks for agent/sidecar.py) and,
when started, says that no agent is installed and exits.
"""
import sys

if __name__ == "__main__":
    print("agent: no producer agent is installed in this project root", file=sys.stderr)
    sys.exit(3)
