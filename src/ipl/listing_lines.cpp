// placeholder until the rule is written
