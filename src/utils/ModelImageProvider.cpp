// Placeholder until the image provider lands.
