// The record codec.
