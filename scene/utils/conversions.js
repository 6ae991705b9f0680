// scene helpers
