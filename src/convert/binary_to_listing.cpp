// placeholder until the conversion is written
