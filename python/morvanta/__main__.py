"""``python3 -m morvanta``: see `morvanta.cli`."""
import sys

from .cli import main

sys.exit(main())
