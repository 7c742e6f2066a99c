int ov_placeholder_cc;  // removed as soon as the runtime sources land
