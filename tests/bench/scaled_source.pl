#!/usr/bin/perl
# Writes a synthetic entry source FACTOR times the size of the shipped one:
# every entry FACTOR times, its term with a two-letter suffix (aa, ab, ...),
# cut to 17 characters first so that the term stays within the field. A
# factor of 1 copies the source as it is. Usage: scaled_source.pl FACTOR < IN > OUT
use strict;
use warnings;

my $factor = shift @ARGV // die "usage: scaled_source.pl FACTOR < IN > OUT\n";
die "FACTOR must be 1 to 676\n" unless $factor =~ /^\d+$/ && $factor >= 1 && $factor <= 676;
binmode STDIN, ':encoding(UTF-8)';
binmode STDOUT, ':encoding(UTF-8)';
my @suffixes;
for my $first ('a' .. 'z') {
    for my $second ('a' .. 'z') { push @suffixes, "$first$second"; }
}
while (my $line = <STDIN>) {
    if ($factor == 1 || $line =~ /^#/ || $line =~ /^\r?\n?$/) {
        print $line;
        next;
    }
    chomp $line;
    my ($term, $rest) = split /\t/, $line, 2;
    $rest = defined $rest ? "\t$rest" : '';
    my $stem = substr($term, 0, 17);
    print $stem, $suffixes[$_], $rest, "\n" for 0 .. $factor - 1;
}
