// Instrument configuration and data file format.
