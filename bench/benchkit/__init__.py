"""Helpers of the benchmarks: launched processes, displays, servers, input and the table."""
