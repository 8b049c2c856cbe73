"""What the e2e tests share, one module a concern (their fixtures are in ../conftest.py; no test
module imports another):

- paths: the tree, the build's outputs the tests run, Windows paths, the blocks' bytes;
- driver: the client of uidriver.exe, the stand-in browser's log of addresses, waiting for a state;
- game: a game folder with the installer in it;
- installer: a running installer, its windows and notices;
- windows: each window reached from a fresh start of the installer;
- operations: the install and the font window as other tests use them;
- rule: the rule of the player's files, as a model of what each operation makes of a folder;
- held: another program holding a file;
- faults: what a failing or killed run leaves, and how the tests bring a failure about;
- exe_blocks: the blocks inside a built installer, and copies of it as a damaged or cut-short
  download has them.

The tests talk to uidriver.exe (tests/driver), which runs under Wine beside the installer and
answers each command with one line of JSON. Paths given to it are Windows paths (Z: is /).
"""
