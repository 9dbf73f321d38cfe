"""Vorrelund's sound synthesis: oscillators, noise, filters and envelopes in plain Python
(standard library only), a wordless voice generator, and BS.1770 loudness measurement."""
