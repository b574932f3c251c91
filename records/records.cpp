// Decoded record classes.
