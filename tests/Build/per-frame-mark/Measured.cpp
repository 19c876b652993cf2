int measured() { return 1; }
