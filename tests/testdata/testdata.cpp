// The test data writer builds records and whole synthetic data files.
