from Cryptodome.Hash import SHA1
rows={}
for fn in ('java.txt','memory.txt'):
    for l in open(fn):
        f=l.split()
        if len(f)>=9 and f[1]!='MISSING': rows[f[0]]=f
def sha(b): return SHA1.new(b).digest()
def derive(seed, bits):
    # X9.62 A.3.3: W0 = rightmost v bits of SHA1(seed), then SHA1(seed + i) for i = 1..s
    g=len(seed)*8; z=int.from_bytes(seed,'big')
    s=(bits-1)//160; v=bits-160*s
    w=int.from_bytes(sha(seed),'big') & ((1<<v)-1)
    for i in range(1,s+1):
        w=(w<<160)|int.from_bytes(sha(((z+i)%(1<<g)).to_bytes(len(seed),'big')),'big')
    return w,v
for l in open('seeds.txt'):
    name,sd=l.split(); seed=bytes.fromhex(sd)
    f=rows[name]; kind=f[1]; P=int(f[2],16); a=int(f[3],16); b=int(f[4],16)
    if kind=='P':
        t=P.bit_length(); c,v=derive(seed,t)
        c &= ~(1<<(t-1))  # leftmost bit of W0 cleared
        ok=(b*b*c - a**3)%P==0
    else:
        m=P.bit_length()-1; c,v=derive(seed,m)
        ok = c==b
    print(name,'OK' if ok else 'BAD')
