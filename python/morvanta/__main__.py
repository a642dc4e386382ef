"""``python3 -m morvanta``: the ``morvanta`` command, see `morvanta.cli`."""
from .cli import main

main()
