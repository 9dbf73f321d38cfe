"""Vorrelund's SVG art generators: a small drawing kit in the house style and the libraries
of props, targets and character parts built on it. Standard library only; every output is a
pure function of the parameters and seeds, so a second run writes the same bytes."""
