// Raw data conversion.
